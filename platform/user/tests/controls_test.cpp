// Answer tables of the control families.
#include "harness.h"
#include "platform/codepage.h"

namespace {

#include "data/testdlg.h"

// Returns TRUE for WM_INITDIALOG, which lets the dialog manager set the first focus, and FALSE for
// every other message, so those get their default handling. Tests that use it learn what the
// parent was told from the harness's trace.
INT_PTR plain_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// SendMessageW returns only when the control has answered, so each expectation sees the effect of
// the messages sent before it. The zero defaults let a plain query name just its message.
LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(h, msg, w, l); }
// Only the pointer travels in the LPARAM, so the string must live until the send returns. The
// literals passed in these tests do.
LPARAM text(const char16_t* s) { return reinterpret_cast<LPARAM>(s); }

TEST(ComboBox, ErrorsAndSelectString) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND c = t.Item(IDC_MEDIA);
  for (const char16_t* s : {u"Plain", u"Photo glossy", u"Photo matte", u"Tracing"}) send(c, CB_ADDSTRING, 0, text(s));
  // Rows run in order on one control, so an answer can depend on the rows above: CB_SELECTSTRING
  // picks 3 and the CB_GETCURSEL rows after it read that back. The indexes assume the list keeps
  // the order of adding: Plain 0, Photo glossy 1, Photo matte 2, Tracing 3.
  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT want;
  } cases[] = {
      {CB_GETCOUNT, 0, 0, 4},
      {CB_GETCURSEL, 0, 0, CB_ERR},  // nothing chosen yet
      {CB_SETCURSEL, 7, 0, CB_ERR},  // beyond the end: cleared, CB_ERR
      {CB_GETCURSEL, 0, 0, CB_ERR},
      {CB_GETLBTEXTLEN, 9, 0, CB_ERR},
      {CB_DELETESTRING, static_cast<WPARAM>(-3), 0, CB_ERR},
      {CB_INSERTSTRING, 9, text(u"x"), CB_ERR},
      {CB_GETITEMDATA, 4, 0, CB_ERR},
      {CB_FINDSTRING, static_cast<WPARAM>(-1), text(u"photo"), 1},  // prefix, any case
      {CB_FINDSTRING, 1, text(u"photo"), 2},                        // starts after the given index
      {CB_FINDSTRING, 2, text(u"photo"), 1},                        // and wraps
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text(u"photo"), CB_ERR},
      {CB_SELECTSTRING, static_cast<WPARAM>(-1), text(u"tr"), 3},
      {CB_GETCURSEL, 0, 0, 3},
      {CB_SELECTSTRING, static_cast<WPARAM>(-1), text(u"none"), CB_ERR},
      {CB_GETCURSEL, 0, 0, 3},  // a failed search keeps the selection
      {CB_LIMITTEXT, 5, 0, CB_ERR},  // a drop-down list has no edit
      {CB_SETCURSEL, 1, 0, 1},
  };
  // A failed row prints its message number in hex, the base the Windows headers use. EXPECT rather
  // than ASSERT lets the later rows still run, though they may then start from a wrong state.
  for (const Case& k : cases) EXPECT_EQ(send(c, k.msg, k.w, k.l), k.want) << std::hex << k.msg;
  WCHAR buf[32];
  // The table's last row chose index 1, so the window text is that item: 5 + 1 + 6 = 12
  // characters, the terminator not counted.
  EXPECT_EQ(GetWindowTextW(c, buf, 32), 12);
  EXPECT_EQ(std::u16string(buf), u"Photo glossy");
  // Setting the selection and selecting by string are silent.
  EXPECT_EQ(t.trace.find("CBN_SELCHANGE"), std::string::npos) << t.trace;
}

TEST(ComboBox, KeyboardSelectionNotifies) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND c = t.Item(IDC_MEDIA);
  for (const char16_t* s : {u"A", u"B"}) send(c, CB_ADDSTRING, 0, text(s));
  send(c, CB_SETCURSEL, 0);
  SetFocus(c);
  // Drops whatever the setup and the focus change recorded, so the trace can be compared whole and
  // an extra notification would fail the test too.
  t.trace.clear();
  // Down moves from item 0 to item 1 with the list still closed, so one CBN_SELCHANGE is wanted
  // and no drop-down notice.
  t.Key(VK_DOWN);
  EXPECT_EQ(t.trace, "WM_COMMAND 1010 CBN_SELCHANGE focus=1010\n");
  EXPECT_EQ(send(c, CB_GETCURSEL), 1);
  t.trace.clear();
  // F4 opens the list and Escape closes it without a choice. CBN_CLOSEUP must come before
  // CBN_SELENDCANCEL, and no CBN_SELCHANGE may appear.
  t.Key(VK_F4);
  t.Key(VK_ESCAPE);
  EXPECT_EQ(t.trace,
            "WM_COMMAND 1010 CBN_DROPDOWN focus=1010\nWM_COMMAND 1010 CBN_CLOSEUP focus=1010\n"
            "WM_COMMAND 1010 CBN_SELENDCANCEL focus=1010\n");
}

TEST(ComboBox, EditableComboLimitsItsEdit) {
  peltest::Harness t;
  t.Create(IDD_CONTROLS, plain_proc);
  HWND c = t.Item(IDC_EDITCOMBO);
  // This box has an edit to limit, so the answer is TRUE where the drop-down list in the table
  // above gives CB_ERR.
  EXPECT_EQ(send(c, CB_LIMITTEXT, 3), TRUE);
  SetFocus(c);
  // The focus was given to the combo box itself, yet the typing must end up in its edit. With a
  // limit of 3, a, b and c fit and the other three characters are dropped.
  t.Type(u"abcdef");
  WCHAR buf[16];
  GetWindowTextW(c, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"abc");
}

// What the installer's skin asks of a combo box: its parts, its heights and
// the extended interface.
TEST(ComboBox, PartsAndHeights) {
  peltest::Harness t;
  t.Create(IDD_CONTROLS, plain_proc);
  HWND editable = t.Item(IDC_EDITCOMBO);
  // Zeroed, so cbSize is 0 and the first call must be refused. The same struct is accepted once
  // cbSize is set.
  COMBOBOXINFO info{};
  EXPECT_FALSE(GetComboBoxInfo(editable, &info)) << "cbSize must be set";
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(editable, &info));
  EXPECT_EQ(info.hwndCombo, editable);
  // The item window is the combo's child with the id 1001, so asking for the parts and asking for
  // the child by id must lead to the same edit.
  EXPECT_EQ(info.hwndItem, GetDlgItem(editable, 1001));
  // The list is a window from the start (a program may wrap it), hidden until dropped.
  ASSERT_NE(info.hwndList, nullptr);
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  // The message has to fill the struct as the function does and name the same list window. It is a
  // separate struct, so it needs its own cbSize.
  COMBOBOXINFO byMessage{};
  byMessage.cbSize = sizeof byMessage;
  ASSERT_TRUE(send(editable, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&byMessage)));
  EXPECT_EQ(byMessage.hwndList, info.hwndList);
  RECT rc;
  GetClientRect(editable, &rc);
  // The button is 17 wide and ends 2 pixels inside the client area: in a client 100 wide it spans
  // 81 to 98. The text field must end at or before the button's left side.
  EXPECT_EQ(info.rcButton.right, rc.right - 2);
  EXPECT_EQ(info.rcButton.right - info.rcButton.left, 17);
  EXPECT_LE(info.rcItem.right, info.rcButton.left);
  EXPECT_EQ(info.stateButton, 0u);
  EXPECT_FALSE(GetComboBoxInfo(t.Item(IDC_SPIN_EDIT), &info)) << "an edit is no combo box";

  // Heights: -1 is the selection field (the box is 6 pixels taller), any
  // other index the rows; out of range is refused.
  struct Case {
    WPARAM index;
    LPARAM height;
    LRESULT answer;
  } cases[] = {{static_cast<WPARAM>(-1), 20, CB_OKAY},
               {0, 18, CB_OKAY},
               {3, 19, CB_OKAY},
               {0, 0, CB_ERR},
               {0, 256, CB_ERR},
               {static_cast<WPARAM>(-2), 10, CB_ERR}};
  for (const Case& c : cases) EXPECT_EQ(send(editable, CB_SETITEMHEIGHT, c.index, c.height), c.answer) << c.height;
  EXPECT_EQ(send(editable, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 20);
  EXPECT_EQ(send(editable, CB_GETITEMHEIGHT, 0), 19);
  RECT wr;
  GetWindowRect(editable, &wr);
  // The box resizes itself when the field's height changes: 20 + 6 = 26, with no call here that
  // moves or sizes the window.
  EXPECT_EQ(wr.bottom - wr.top, 26);
}

TEST(ComboBox, ListRowsAndExtendedUi) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // Dropped, the list's rows are the height set.
  HWND list = t.Item(IDC_MEDIA);
  for (const char16_t* s : {u"A", u"B", u"C"}) send(list, CB_ADDSTRING, 0, text(s));
  send(list, CB_SETITEMHEIGHT, 0, 24);
  send(list, CB_SHOWDROPDOWN, TRUE);
  ASSERT_TRUE(GetComboBoxInfo(list, &info));
  ASSERT_NE(info.hwndList, nullptr);
  // With the list down stateButton is 8, against 0 for the closed box in the test above.
  EXPECT_EQ(info.stateButton, 0x8u);
  RECT lr;
  GetWindowRect(info.hwndList, &lr);
  // Three rows of 24 make 72, and 2 pixels more give 74, so the list window is sized to its items
  // and not to a fixed height.
  EXPECT_EQ(lr.bottom - lr.top, 3 * 24 + 2);
  // The extended part has to start from a closed box. The notices of this first showing are
  // dropped when the trace is cleared below.
  send(list, CB_SHOWDROPDOWN, FALSE);

  // Extended: Down opens the list instead of choosing, F4 does nothing.
  EXPECT_EQ(send(list, CB_GETEXTENDEDUI), FALSE);
  EXPECT_EQ(send(list, CB_SETEXTENDEDUI, TRUE), CB_OKAY);
  EXPECT_EQ(send(list, CB_GETEXTENDEDUI), TRUE);
  // Starting on item 0 makes the check below meaningful: if Down chose instead of opening,
  // CB_GETCURSEL would answer 1.
  send(list, CB_SETCURSEL, 0);
  SetFocus(list);
  t.trace.clear();
  // The trace was cleared just before this key, so the final comparison also shows that F4 sends
  // the parent nothing. The notices found there belong to Down and Escape.
  t.Key(VK_F4);
  EXPECT_EQ(send(list, CB_GETDROPPEDSTATE), FALSE);
  t.Key(VK_DOWN);
  EXPECT_EQ(send(list, CB_GETDROPPEDSTATE), TRUE);
  EXPECT_EQ(send(list, CB_GETCURSEL), 0);
  t.Key(VK_ESCAPE);
  EXPECT_EQ(t.trace,
            "WM_COMMAND 1010 CBN_DROPDOWN focus=1010\nWM_COMMAND 1010 CBN_CLOSEUP focus=1010\n"
            "WM_COMMAND 1010 CBN_SELENDCANCEL focus=1010\n");
}

TEST(ListBox, ErrorsAndTabStops) {
  peltest::Harness t;
  t.Create(IDD_CONTROLS, plain_proc);
  HWND l = t.Item(IDC_LIST);
  for (const char16_t* s : {u"Cyan\t10", u"Magenta\t20", u"Yellow\t30"}) send(l, LB_ADDSTRING, 0, text(s));
  // The table's rows hold the addresses of these values, so they must stay alive until the loop
  // has sent them. The array is also used again for the bare list box at the end.
  INT three[] = {40, 80, 120};
  INT backwards[] = {40, 20};
  // A count of 1 makes the value a spacing repeated along the row: 16 gives stops at 16, 32, 48
  // and so on. A spacing of 0 would never advance, so it is refused.
  INT every = 16;
  INT zero = 0;
  // With three strings, index 3 is the first one past the end. The rows run in order:
  // LB_SELECTSTRING picks 2 for "yel", whatever the case, and the LB_GETCURSEL after it reads that
  // back.
  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT want;
  } cases[] = {
      {LB_GETCURSEL, 0, 0, LB_ERR},
      {LB_SETCURSEL, 3, 0, LB_ERR},
      {LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR},  // -1 clears and answers LB_ERR
      {LB_GETTEXTLEN, 3, 0, LB_ERR},
      {LB_GETTEXT, static_cast<WPARAM>(-1), 0, LB_ERR},
      {LB_DELETESTRING, 5, 0, LB_ERR},
      {LB_GETSEL, 8, 0, LB_ERR},
      {LB_SETITEMDATA, 3, 7, LB_ERR},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), text(u"mag"), 1},
      {LB_SELECTSTRING, static_cast<WPARAM>(-1), text(u"yel"), 2},
      {LB_GETCURSEL, 0, 0, 2},
      {LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(three), TRUE},
      {LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(backwards), FALSE},  // stops must grow
      {LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&every), TRUE},
      {LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&zero), FALSE},
      {LB_SETTABSTOPS, 0, 0, TRUE},  // back to the default every 32 pixels
      {LB_SETCURSEL, 0, 0, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(send(l, k.msg, k.w, k.l), k.want) << std::hex << k.msg;
  // Selecting by message is silent here as it is for the combo box: neither LB_SELECTSTRING nor
  // LB_SETCURSEL may tell the parent.
  EXPECT_EQ(t.trace.find("LBN_"), std::string::npos);
  // A list box without LBS_USETABSTOPS refuses stops.
  HWND bare = CreateWindowExW(0, WC_LISTBOX, u"", WS_CHILD, 0, 0, 50, 50, t.dialog(), nullptr, nullptr, nullptr);
  EXPECT_EQ(send(bare, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(three)), FALSE);
}

TEST(ListBox, KeysGoToTheOwnerFirst) {
  peltest::Harness t;
  // Static because the lambda below must convert to a plain function pointer and so can't capture
  // a local variable.
  static int asked;
  asked = 0;  // each run of the test counts afresh
  t.Create(IDD_CONTROLS, [](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) return TRUE;
    // The key is in the low word. An answer of 0 or more is the index to select, and -1 asks the
    // list to do what it would have done anyway.
    if (msg == WM_VKEYTOITEM) {
      ++asked;
      return LOWORD(wParam) == VK_END ? 0 : -1;  // End jumps to the first item; others as usual
    }
    return FALSE;
  });
  HWND l = t.Item(IDC_LIST);
  for (const char16_t* s : {u"a", u"b", u"c"}) send(l, LB_ADDSTRING, 0, text(s));
  SetFocus(l);
  // With nothing selected the first Down selects item 0 and the second item 1. End would normally
  // go to the last item, 2, so landing on 0 shows that the owner's answer was used.
  t.Key(VK_DOWN);
  EXPECT_EQ(send(l, LB_GETCURSEL), 0);
  t.Key(VK_DOWN);
  EXPECT_EQ(send(l, LB_GETCURSEL), 1);
  t.Key(VK_END);
  EXPECT_EQ(send(l, LB_GETCURSEL), 0);
  // Three keys, three questions: the owner is asked once for each key, also for those it leaves to
  // the list.
  EXPECT_EQ(asked, 3);
}

TEST(Edit, LimitAndUndo) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND e = t.Item(IDC_NAME);
  SetFocus(e);
  send(e, EM_LIMITTEXT, 5);
  EXPECT_EQ(send(e, EM_GETLIMITTEXT), 5);
  t.trace.clear();
  // Seven characters meet a limit of 5, so f and g are refused and the parent hears EN_MAXTEXT.
  t.Type(u"abcdefg");
  WCHAR buf[32];
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"abcde");
  EXPECT_NE(t.trace.find("EN_MAXTEXT"), std::string::npos);
  // One typing run is one undo step; undo again redoes.
  EXPECT_EQ(send(e, EM_CANUNDO), TRUE);
  EXPECT_EQ(send(e, EM_UNDO), TRUE);
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"");
  EXPECT_EQ(send(e, EM_UNDO), TRUE);
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"abcde");
  // Without a record both the query and the undo itself must answer FALSE. The text stays "abcde",
  // which the replacement below starts from.
  send(e, EM_EMPTYUNDOBUFFER);
  EXPECT_EQ(send(e, EM_CANUNDO), FALSE);
  EXPECT_EQ(send(e, EM_UNDO), FALSE);
  // Zero lifts the limit to the largest.
  send(e, EM_LIMITTEXT, 0);
  EXPECT_EQ(send(e, EM_GETLIMITTEXT), 0x7FFFFFFE);
  // Replacing the selection is undoable when asked.
  send(e, EM_SETSEL, 1, 3);
  // TRUE asks for an undo record. The buffer was emptied above, so the EM_UNDO at the end of the
  // test depends on this one.
  send(e, EM_REPLACESEL, TRUE, text(u"XY"));
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"aXYde");
  DWORD s = 0, f = 0;
  send(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&f));
  EXPECT_EQ(s, 3u);
  EXPECT_EQ(f, 3u);
  send(e, EM_UNDO);
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"abcde");
}

TEST(Edit, ByteLimitInTheAnsiCodePageAndFlags) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND e = t.Item(IDC_NAME);
  SetFocus(e);
  // Whatever the ANSI code page, the bytes of what is kept never pass the limit.
  send(e, EM_PEL_SETBYTELIMIT, 4);
  t.Type(u"ab\u00e9cd");
  WCHAR buf[32];
  int n = GetWindowTextW(e, buf, 32);
  std::string bytes;
  // Converts with the code page the limit refers to. The exact text depends on that code page, so
  // only the bounds are checked: at most 4 bytes, and at least the plain "ab".
  ASSERT_TRUE(pel::wide_to_multibyte(GetACP(), std::u16string_view(buf, n), bytes));
  EXPECT_LE(bytes.size(), 4u);
  EXPECT_GE(n, 2);
  // Read-only refuses typing; ES_NUMBER refuses letters.
  send(e, EM_SETREADONLY, TRUE);
  // Read-only stops the user, not the program: this call must still empty the edit, or the length
  // checked after typing would not be 0.
  SetWindowTextW(e, u"");
  t.Type(u"x");
  EXPECT_EQ(GetWindowTextLengthW(e), 0);
  HWND copies = t.Item(IDC_COPIES);
  SetFocus(copies);
  // The letter is dropped without ending the input: the 2 after it still arrives, which leaves
  // "12".
  t.Type(u"1x2");
  GetWindowTextW(copies, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"12");
}

// The text's room: EM_SETRECT narrows it, EM_SETMARGINS takes margins inside
// it, EM_GETRECT answers the result; the text is drawn and clipped there.
TEST(Edit, FormattingRectangleAndMargins) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND e = t.Item(IDC_NAME);
  RECT rc;
  GetClientRect(e, &rc);
  // Reads the rectangle back after a step. A vector is returned because it can be compared and
  // printed by the test macros, which a RECT can't without extra operators.
  auto get = [&] {
    RECT r{};
    send(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  const RECT narrowed{rc.left, rc.top, rc.right - 24, rc.bottom};
  // Each step builds on the rectangle and margins left by the one before. A right margin of 25
  // inside the default inset of 2 ends at rc.right - 27; inside the narrowed rectangle it ends at
  // 24 + 25 = 49 from the right. EC_USEFONTINFO gives 1 on either side here, so the default
  // rectangle comes back with 2 + 1 = 3.
  struct Step {
    UINT msg;
    WPARAM w;
    LPARAM l;
    std::vector<LONG> rect;
  } steps[] = {
      {EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 25), {2, 3, rc.right - 27, rc.bottom - 2}},
      {EM_GETMARGINS, 0, 0, {2, 3, rc.right - 27, rc.bottom - 2}},
      {EM_SETRECT, 0, reinterpret_cast<LPARAM>(&narrowed), {0, 0, rc.right - 49, rc.bottom}},
      {EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 1), {0, 0, rc.right - 25, rc.bottom}},
      {EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO),
       {1, 0, rc.right - 25, rc.bottom}},
      {EM_SETRECT, 0, 0, {3, 3, rc.right - 3, rc.bottom - 2}},  // null: the default again
  };
  for (const Step& s : steps) {
    const LRESULT r = send(e, s.msg, s.w, s.l);
    if (s.msg == EM_GETMARGINS) {
      // The left margin is in the low word and the right one in the high word. The rectangle check
      // below also runs for this step, since asking must change nothing.
      EXPECT_EQ(r, MAKELPARAM(0, 25));
    }
    EXPECT_EQ(get(), s.rect) << std::hex << s.msg;
  }
  // A long text stops at the right margin: the last 25 columns stay blank.
  SetWindowTextW(e, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  // The last step of the table left the font's margins in force, so the 25 has to be set again for
  // the picture.
  send(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 25));
  // An empty selection keeps highlight colours out of the snapshot, where they would differ from
  // the ground.
  send(e, EM_SETSEL, 0, 0);
  PelFrame f = t.Snapshot();
  RECT er, dr;
  GetWindowRect(e, &er);
  GetWindowRect(t.dialog(), &dr);
  const uint32_t face = GetSysColor(COLOR_WINDOW);
  // GetSysColor gives blue in the high byte, while the frame's pixels have red there, so the two
  // are swapped: 0x112233 becomes 0x332211.
  const uint32_t ground = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  int inked = 0;
  // Three rows are left out at the top and bottom to keep clear of the edges. Here y is a screen
  // coordinate until the pixel index is formed, while x is already relative to the dialog.
  for (LONG y = er.top + 3; y < er.bottom - 3; ++y)
    for (LONG x = er.left - dr.left; x < er.right - dr.left; ++x) {
      const uint32_t px = f.pixels[static_cast<size_t>(y - dr.top) * f.width + x];
      const LONG cx = x - (er.left - dr.left);
      if (cx >= rc.right - 27 && cx < rc.right - 2) {
        EXPECT_EQ(px, ground) << cx << "," << y;
      }
      inked += cx < rc.right - 27 && px != ground;
    }
  EXPECT_GT(inked, 0) << "the text is drawn before the margin";
}

TEST(UpDown, PositionsClampToTheRange) {
  peltest::Harness t;
  t.Create(IDD_CONTROLS, plain_proc);
  HWND u = t.Item(IDC_SPIN);
  HWND buddy = t.Item(IDC_SPIN_EDIT);
  EXPECT_EQ(reinterpret_cast<HWND>(send(u, UDM_GETBUDDY)), buddy);
  send(u, UDM_SETRANGE32, 1, 999);
  // The answer is the position before the call, so each row's old is the now of the row above.
  // Values are clamped to 1..999: 1000 answers 1 and leaves 999, then -20 answers 999 and leaves
  // 1.
  struct Case {
    int set;
    int old;
    int now;
  } cases[] = {{5, 0, 5}, {0, 5, 1}, {1000, 1, 999}, {-20, 999, 1}, {999, 1, 999}};
  for (const Case& k : cases) {
    EXPECT_EQ(send(u, UDM_SETPOS32, 0, k.set), k.old) << k.set;
    EXPECT_EQ(send(u, UDM_GETPOS32), k.now) << k.set;
  }
  WCHAR buf[16];
  // Setting the position also writes it into the buddy, which shows the last row's 999.
  GetWindowTextW(buddy, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"999");
  // UDM_SETPOS takes a 16-bit position and clamps the same way.
  send(u, UDM_SETRANGE, 0, MAKELPARAM(50, 10));  // max 50, min 10
  // The cast keeps -5 as a signed 16-bit value in the low word. It lies under the minimum, so the
  // position becomes 10, while the answer is still the earlier 999, outside the new range.
  EXPECT_EQ(send(u, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(-5), 0)), 999);
  EXPECT_EQ(LOWORD(send(u, UDM_GETPOS)), 10);
  // A buddy text that is no number flags UDM_GETPOS.
  SetWindowTextW(buddy, u"abc");
  EXPECT_NE(HIWORD(send(u, UDM_GETPOS)), 0);
  // Clicking the upper half steps up and tells the parent.
  SetWindowTextW(buddy, u"20");
  RECT r, d;
  GetWindowRect(u, &r);
  GetWindowRect(t.dialog(), &d);
  t.ClickAt(r.left - d.left + 2, r.top - d.top + 2);
  EXPECT_EQ(LOWORD(send(u, UDM_GETPOS)), 21);
  EXPECT_NE(t.trace.find("WM_NOTIFY 1021 -722"), std::string::npos) << t.trace;
}

TEST(ScrollBar, TellsTheParentTheSbCodes) {
  peltest::Harness t;
  // Holds the code and the position of each WM_HSCROLL, from its low and high words. Static
  // because the dialog procedure can't capture; cleared here so that a repeated run starts empty.
  static std::vector<std::pair<int, int>> got;
  got.clear();
  t.Create(IDD_CONTROLS, [](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_HSCROLL) got.push_back({LOWORD(wParam), HIWORD(wParam)});
    return msg == WM_INITDIALOG;
  });
  HWND sb = t.Item(IDC_SCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 50, 0};
  send(sb, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(send(sb, SBM_GETPOS), 50);
  // The answer is the old position, 50. The 200 asked for is cut to 100 - 10 + 1 = 91, the last
  // position at which a page of 10 still fits the range.
  EXPECT_EQ(send(sb, SBM_SETPOS, 200, TRUE), 50);
  EXPECT_EQ(send(sb, SBM_GETPOS), 91);  // max - page + 1
  SetFocus(sb);
  struct Case {
    UINT vk;
    int code;
  } keys[] = {{VK_LEFT, SB_LINELEFT}, {VK_RIGHT, SB_LINERIGHT}, {VK_PRIOR, SB_PAGELEFT},
              {VK_NEXT, SB_PAGERIGHT}, {VK_HOME, SB_LEFT},       {VK_END, SB_RIGHT}};
  for (const Case& k : keys) {
    got.clear();
    t.Key(k.vk);
    // One key gives two messages: its own code, then SB_ENDSCROLL. ASSERT stops here on any other
    // count, because the lines below index both entries.
    ASSERT_EQ(got.size(), 2u) << k.vk;
    EXPECT_EQ(got[0].first, k.code) << k.vk;
    EXPECT_EQ(got[1].first, SB_ENDSCROLL);
  }
  // Arrows and the page areas by mouse.
  RECT r, d;
  GetWindowRect(sb, &r);
  GetWindowRect(t.dialog(), &d);
  int x0 = r.left - d.left, y = (r.top + r.bottom) / 2 - d.top;
  struct Click {
    int x;
    int code;
  } clicks[] = {{x0 + 1, SB_LINELEFT}, {r.right - d.left - 2, SB_LINERIGHT}, {x0 + 18, SB_PAGELEFT}};
  // Puts the thumb at the far end, so that the click 18 pixels in from the left lands in the page
  // area before it.
  send(sb, SBM_SETPOS, 91, TRUE);
  for (const Click& c : clicks) {
    got.clear();
    t.ClickAt(c.x, y);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, c.code);
    EXPECT_EQ(got[1].first, SB_ENDSCROLL);
  }
  // The bar itself stays where the parent put it.
  EXPECT_EQ(send(sb, SBM_GETPOS), 91);
}

TEST(Trackbar, MovesAndReports) {
  peltest::Harness t;
  t.Create(IDD_CONTROLS, plain_proc);
  HWND tb = t.Item(IDC_TRACK);
  send(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  // 50 is past the range of 0 to 10, so it is clamped to 10, from which the keys below count down.
  send(tb, TBM_SETPOS, TRUE, 50);
  EXPECT_EQ(send(tb, TBM_GETPOS), 10);
  send(tb, TBM_SETPAGESIZE, 0, 3);
  SetFocus(tb);
  // A page is 3, so 10 becomes 7. Left then takes a single step to 6, and Home goes to the range's
  // minimum.
  t.Key(VK_PRIOR);
  EXPECT_EQ(send(tb, TBM_GETPOS), 7);
  t.Key(VK_LEFT);
  EXPECT_EQ(send(tb, TBM_GETPOS), 6);
  t.Key(VK_HOME);
  EXPECT_EQ(send(tb, TBM_GETPOS), 0);
}

TEST(Button, ChecksAndRadioGroups) {
  peltest::Harness t;
  t.Create(IDD_CONTROLS, plain_proc);
  t.Click(IDC_CHECK);
  EXPECT_EQ(IsDlgButtonChecked(t.dialog(), IDC_CHECK), BST_CHECKED);
  t.Click(IDC_RADIO1);
  // The click has to do two things: check this button and clear the one chosen before it in the
  // group.
  t.Click(IDC_RADIO2);
  EXPECT_EQ(IsDlgButtonChecked(t.dialog(), IDC_RADIO1), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(t.dialog(), IDC_RADIO2), BST_CHECKED);
  EXPECT_NE(t.trace.find("WM_COMMAND 1027 BN_CLICKED focus=1027"), std::string::npos) << t.trace;
  // Push buttons carry no check.
  EXPECT_EQ(SendDlgItemMessageW(t.dialog(), IDOK, BM_SETCHECK, BST_CHECKED, 0), 0);
  EXPECT_EQ(SendDlgItemMessageW(t.dialog(), IDOK, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

}  // namespace
