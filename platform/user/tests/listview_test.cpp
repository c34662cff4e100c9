// The list view in report view: what points hit, what the parent hears as
// checks and rows change, the order of the drawing stages, owner draw and
// scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/data/testdlg.h"
#include "harness.h"
#include "platform/listview.h"

namespace {

// Drives a report-view list inside a dialog with window messages and simulated input, then
// compares results, item data and a text trace against tables of expected values. The dialog
// procedure appends what it is told to the Heard object behind g_heard and takes its replies from
// that object's fields. A test that studies notifications points g_heard at a local Heard, acts,
// and clears the pointer before that object goes out of scope. Tests that leave the pointer null
// look at message results alone.
constexpr int kList = 2000;

// What the dialog heard from its list.
struct Heard {
  // One newline-ended line per event, so a single string comparison checks content, count and
  // order together.
  std::string trace;
  // Item data rather than row indexes, because indexes shift as rows go while the data still names
  // the row.
  std::vector<LPARAM> deleted;
  // TRUE as the answer to LVN_ITEMCHANGING vetoes the change; it also turns on the "changing"
  // lines of the trace.
  bool refuseChange = false;
  // TRUE as the answer to LVN_DELETEALLITEMS asks the list not to send LVN_DELETEITEM for each
  // row.
  bool quietDeleteAll = false;
  bool stages = false;  // trace NM_CUSTOMDRAW
  // Replies to the three pre-paint stages. Each decides whether the list goes on to announce the
  // finer stages below it or the matching post-paint.
  LRESULT prepaint = CDRF_DODEFAULT, itemprepaint = CDRF_DODEFAULT, subitemprepaint = CDRF_DODEFAULT;
  std::string drawn;  // WM_DRAWITEM rows
};
// While this is null the dialog leaves everything but WM_INITDIALOG unhandled, so setup and
// teardown can run unrecorded.
Heard* g_heard = nullptr;

// Builds the name from the bit flags in the high word and the phase in the low word: CDDS_SUBITEM
// | CDDS_ITEMPREPAINT sets both flags and gives "subitemprepaint", while plain CDDS_PREPAINT gives
// "prepaint".
std::string stage_name(DWORD s) {
  std::string n = (s & CDDS_SUBITEM) ? "sub" : "";
  if (s & CDDS_ITEM) n += "item";
  n += (s & 0xFFFF) == CDDS_PREPAINT ? "prepaint" : (s & 0xFFFF) == CDDS_POSTPAINT ? "postpaint" : "other";
  return n;
}

INT_PTR list_dialog(HWND h, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (!g_heard) return FALSE;
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The row's top goes into the text as a number, so the expected string can only be finished
    // once the real row height is known.
    g_heard->drawn += "draw " + std::to_string(d->itemID) + " type " + std::to_string(d->CtlType) + " top " +
                      std::to_string(d->rcItem.top) + ((d->itemState & ODS_SELECTED) ? " selected" : "") + "\n";
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // The dialog template's own controls notify through the same message and must not reach the
  // trace.
  if (hdr->idFrom != kList) return FALSE;
  LONG_PTR answer = 0;
  auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
  char line[160];
  switch (hdr->code) {
    case LVN_ITEMCHANGING:
      // Both notifications carry an NMLISTVIEW, so they share the formatting below; only this one
      // has an answer that matters.
      answer = g_heard->refuseChange;
      [[fallthrough]];
    case LVN_ITEMCHANGED:
      std::snprintf(line, sizeof line, "%s %d old %#x new %#x\n",
                    hdr->code == LVN_ITEMCHANGING ? "changing" : "changed", lv->iItem, lv->uOldState, lv->uNewState);
      // "changing" is traced only while refusing. Otherwise every accepted change would show up
      // twice, once before and once after.
      if (hdr->code == LVN_ITEMCHANGED || g_heard->refuseChange) g_heard->trace += line;
      break;
    case LVN_DELETEITEM: g_heard->deleted.push_back(lv->lParam); break;
    case LVN_DELETEALLITEMS:
      g_heard->trace += "deleteall\n";
      answer = g_heard->quietDeleteAll;
      break;
    case NM_CLICK: {
      auto* a = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      g_heard->trace += "click " + std::to_string(a->iItem) + " sub " + std::to_string(a->iSubItem) + "\n";
      break;
    }
    case NM_CUSTOMDRAW: {
      // Unhandled means default drawing, and it keeps paints that happen at unpredictable moments
      // out of the traces of tests about clicks and deletions.
      if (!g_heard->stages) return FALSE;
      auto* cd = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
      const DWORD s = cd->nmcd.dwDrawStage;
      g_heard->trace += stage_name(s);
      if (s & CDDS_ITEM) g_heard->trace += " " + std::to_string(cd->nmcd.dwItemSpec);
      if (s & CDDS_SUBITEM) g_heard->trace += "." + std::to_string(cd->iSubItem);
      g_heard->trace += "\n";
      // Compared for equality, not by bit, because the item and sub-item stages share flags.
      // Post-paint stages fall through to the default reply.
      answer = s == CDDS_PREPAINT                       ? g_heard->prepaint
               : s == CDDS_ITEMPREPAINT                 ? g_heard->itemprepaint
               : s == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) ? g_heard->subitemprepaint
                                                        : CDRF_DODEFAULT;
      break;
    }
    default: return FALSE;
  }
  // A dialog procedure's return value only says whether the message was handled; the sender gets
  // the value stored here. Without this store a veto or a drawing reply would never reach the
  // list.
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The assertion sits in a void helper, so a failure marks the test as failed but returns only from
// here; the caller carries on.
void add_column(HWND list, int at, const char16_t* text, int width) {
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  c.pszText = const_cast<LPWSTR>(text);
  c.cx = width;
  ASSERT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, at, reinterpret_cast<LPARAM>(&c)), at);
}
void add_row(HWND list, int at, const char16_t* text, const char16_t* sub1, LPARAM param) {
  LVITEMW it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  it.iItem = at;
  it.pszText = const_cast<LPWSTR>(text);
  it.lParam = param;
  const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  // Rows are added in order to an unsorted list, so the index handed back has to be the one asked
  // for.
  ASSERT_EQ(row, at);
  // Inserting an item fills column 0 only, hence a second message with the same structure for the
  // text of column 1.
  it.iSubItem = 1;
  it.pszText = const_cast<LPWSTR>(sub1);
  ASSERT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it)));
}

// A list of two columns (80 and 60 pixels wide) and `rows` rows, made in
// the tree dialog at (4, 4) of its client area, 200 x 100 pixels.
HWND make_list(peltest::Harness& t, DWORD style, DWORD ex, int rows) {
  // For a child window the menu parameter carries the control id, which comes back as idFrom in
  // each notification and is what the dialog procedure filters on.
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | style, 4, 4, 200,
                              100, t.dialog(), reinterpret_cast<HMENU>(static_cast<intptr_t>(kList)), nullptr, nullptr);
  // A mask of 0 means that all extended styles are replaced by the given value.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex);
  add_column(list, 0, u"Name", 80);
  add_column(list, 1, u"Port", 60);
  for (int i = 0; i < rows; ++i) {
    // Row 0 is "Printer A" with data 100, row 1 "Printer B" with data 101, and so on; tests
    // recognise rows by these numbers.
    std::u16string name = u"Printer " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    add_row(list, i, name.c_str(), u"USB001", 100 + i);
  }
  return list;
}

// LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the whole
// rectangle, so the code must be stored before sending.
RECT item_rect(HWND list, int row, int code) {
  RECT r{};
  r.left = code;
  SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
  return r;
}

TEST(ListView, SubItemHitTestAnswers) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, list_dialog));
  HWND list = make_list(t, 0, LVS_EX_CHECKBOXES, 3);
  // Row height depends on the font, so the points below are worked out from a measured row instead
  // of fixed numbers.
  const RECT row1 = item_rect(list, 1, LVIR_BOUNDS);
  const int rh = row1.bottom - row1.top;
  const int y1 = row1.top + rh / 2;
  ASSERT_GT(rh, 0);
  // The header is above row 0; a check box cell (16 pixels) starts column 0.
  struct Case {
    const char* name;
    POINT pt;
    UINT flags;
    int item, sub;   // LVM_SUBITEMHITTEST
    // Without full-row selection LVM_HITTEST knows column 0 only. At x = 100, past the 80 pixel
    // first column, the sub-item test finds row 1, column 1, while this one gives -1. At x = 170,
    // past 80 + 60 = 140, both find nothing.
    int plainItem;   // LVM_HITTEST
  } cases[] = {
      {"check box of row 1", {4, y1}, LVHT_ONITEMSTATEICON, 1, 0, 1},
      {"label of row 1", {40, y1}, LVHT_ONITEMLABEL, 1, 0, 1},
      {"sub-item of row 1", {100, y1}, LVHT_ONITEMLABEL, 1, 1, -1},
      {"beside the last column", {170, y1}, LVHT_NOWHERE, -1, -1, -1},
      {"below the last row", {40, row1.bottom + 2 * rh}, LVHT_NOWHERE, -1, -1, -1},
      {"on the header", {40, 3}, LVHT_NOWHERE, -1, -1, -1},
      {"above the window", {40, -5}, LVHT_ABOVE, -1, -1, -1},
      {"right of the window", {250, y1}, LVHT_TORIGHT, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LVHITTESTINFO info{};
    info.pt = c.pt;
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.iItem, c.item);
    EXPECT_EQ(info.iSubItem, c.sub);
    LVHITTESTINFO plain{};
    plain.pt = c.pt;
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&plain)), c.plainItem);
  }
  // Scrolled by one row and a bit, the same point finds the next row.
  ASSERT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  for (int i = 0; i < 12; ++i) add_row(list, i, u"Row", u"x", i);
  // Scrolling moves by whole rows. With rows 15 pixels high, this asks for 20 pixels, or 1.33
  // rows, and moves one.
  SendMessageW(list, LVM_SCROLL, 0, rh + rh / 3);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);
  // In the same example this is 25 pixels, or 1.67 rows, which rounds to two and takes the top row
  // from 1 to 3.
  SendMessageW(list, LVM_SCROLL, 0, 2 * rh - rh / 3);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3) << "a part row rounds to the nearest";
  LVHITTESTINFO info{};
  // y1 was measured in the second visible row, so with row 3 on top it now lies in row 4.
  info.pt = POINT{40, y1};
  EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), 4);
  SendMessageW(list, LVM_SCROLL, 0, -100 * rh);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0) << "scrolling stops at the first row";
  // A thumb's place comes with the message (a skinned bar sends it so).
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 5);
  // Tracking scrolls at once, without waiting for the thumb to be released.
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
}

TEST(ListView, ChecksToggleByClickAndSpace) {
  struct Case {
    const char* name;
    bool refuse;
    std::string trace;
    // State image 1 is an empty box and 2 a checked one. They sit in bits 12 and up of the item
    // state, so the traces show 0x1000 and 0x2000; the low 3 is LVIS_FOCUSED | LVIS_SELECTED.
    UINT check0, check1;  // state images after
  } cases[] = {
      {"allowed",
       false,
       // Box of row 0: checked, no selection; label of row 1 selects it;
       // Space checks the focused row; a second click on row 0's box clears it.
       "changed 0 old 0x1000 new 0x2000\nclick 0 sub 0\n"
       "changed 1 old 0x1000 new 0x1003\nclick 1 sub 0\n"
       "changed 1 old 0x1003 new 0x2003\n"
       "changed 0 old 0x2000 new 0x1000\nclick 0 sub 0\n",
       1, 2},
      {"refused",
       true,
       "changing 0 old 0x1000 new 0x2000\nclick 0 sub 0\n"
       "changing 1 old 0x1000 new 0x1003\nclick 1 sub 0\n"
       "changing 0 old 0x1000 new 0x2000\nclick 0 sub 0\n",
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    g_heard = &heard;
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, list_dialog));
    HWND list = make_list(t, LVS_SINGLESEL, LVS_EX_CHECKBOXES, 3);
    // Set only once the rows exist, so that nothing done while building the list can be refused.
    heard.refuseChange = c.refuse;
    RECT d, l;
    GetWindowRect(t.dialog(), &d);
    GetWindowRect(list, &l);
    // Turns a place in the list into dialog window coordinates: the distance between the two
    // window corners, plus x, plus the middle of the row. x = 6 falls in the 16 pixel check box, x
    // = 40 on the label.
    auto at = [&](int x, int row) {
      const RECT r = item_rect(list, row, LVIR_BOUNDS);
      t.ClickAt(l.left - d.left + x, l.top - d.top + (r.top + r.bottom) / 2);
    };
    at(6, 0);
    at(40, 1);
    // Space acts on the focused row. In the refused case the click on row 1 was vetoed, so no row
    // has the focus and the key leaves no line in the trace.
    t.Key(VK_SPACE);
    at(6, 0);
    EXPECT_EQ(heard.trace, c.trace);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(c.check0));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(c.check1));
    g_heard = nullptr;
  }
}

TEST(ListView, DrawingStagesComeInOrder) {
  struct Case {
    const char* name;
    DWORD style;
    // Each reply opens the next level. In the "sub-items" case the first asks for items but not
    // for post-paint, so the trace has no closing "postpaint", while every cell has its own.
    LRESULT prepaint, itemprepaint, subitemprepaint;
    std::string trace, drawn;
  } cases[] = {
      {"default only", 0, CDRF_DODEFAULT, CDRF_DODEFAULT, CDRF_DODEFAULT, "prepaint\n", ""},
      {"items and their post-paint",
       0,
       CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT,
       CDRF_NOTIFYPOSTPAINT,
       CDRF_DODEFAULT,
       "prepaint\nitemprepaint 0\nitempostpaint 0\nitemprepaint 1\nitempostpaint 1\npostpaint\n",
       ""},
      {"sub-items",
       0,
       CDRF_NOTIFYITEMDRAW,
       CDRF_NOTIFYSUBITEMDRAW,
       CDRF_NOTIFYPOSTPAINT,
       "prepaint\nitemprepaint 0\nsubitemprepaint 0.0\nsubitempostpaint 0.0\nsubitemprepaint 0.1\n"
       "subitempostpaint 0.1\nitemprepaint 1\nsubitemprepaint 1.0\nsubitempostpaint 1.0\nsubitemprepaint 1.1\n"
       "subitempostpaint 1.1\n",
       ""},
      {"skipped rows are not drawn", LVS_OWNERDRAWFIXED, CDRF_NOTIFYITEMDRAW, CDRF_SKIPDEFAULT, CDRF_DODEFAULT,
       "prepaint\nitemprepaint 0\nitemprepaint 1\n", ""},
      {"owner draw", LVS_OWNERDRAWFIXED, CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT, CDRF_DODEFAULT,
       "prepaint\nitemprepaint 0\nitemprepaint 1\n", "draw 0 type 102 top H\ndraw 1 type 102 top H2 selected\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, list_dialog));
    HWND list = make_list(t, c.style | LVS_SHOWSELALWAYS, 0, 2);
    // Selects row 1, the one row whose owner-draw line should end in "selected". LVS_SHOWSELALWAYS
    // keeps that state visible though the list lacks the focus.
    LVITEMW st{};
    st.state = st.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
    heard.prepaint = c.prepaint;
    heard.itemprepaint = c.itemprepaint;
    heard.subitemprepaint = c.subitemprepaint;
    heard.stages = true;
    // Connected only after the list is set up, so the trace holds the one paint forced below.
    g_heard = &heard;
    InvalidateRect(list, nullptr, TRUE);
    // The invalidated list has to be painted within this call, because the pointer is cleared
    // right after it.
    t.Snapshot();
    g_heard = nullptr;
    EXPECT_EQ(heard.trace, c.trace);
    std::string drawn = c.drawn;
    const RECT r0 = item_rect(list, 0, LVIR_BOUNDS), r1 = item_rect(list, 1, LVIR_BOUNDS);
    // "H2" and "H" in the table stand for the tops of rows 1 and 0. Searching for "H" together
    // with its newline keeps the second replacement away from "H2".
    if (auto p = drawn.find("H2"); p != std::string::npos) drawn.replace(p, 2, std::to_string(r1.top));
    if (auto p = drawn.find("H\n"); p != std::string::npos) drawn.replace(p, 1, std::to_string(r0.top));
    EXPECT_EQ(heard.drawn, drawn);
  }
}

// States in the callback mask are the owner's: the list neither shows nor
// answers them, so a selected row is drawn and reported as not selected.
TEST(ListView, CallbackStatesAreTheOwners) {
  Heard heard;
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, list_dialog));
  HWND list = make_list(t, LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0, 2);
  LVITEMW st{};
  st.state = st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
  // Proves that the row really was selected, so the zeros further down come from the callback mask
  // and not from a failed selection.
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), static_cast<LRESULT>(LVIS_SELECTED));
  EXPECT_TRUE(SendMessageW(list, LVM_SETCALLBACKMASK, LVIS_SELECTED | LVIS_FOCUSED, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETCALLBACKMASK, 0, 0), static_cast<LRESULT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  LVITEMW got{};
  got.mask = LVIF_STATE;
  got.iItem = 1;
  // Asks for every state bit, so a masked state would show here if the list still answered it.
  got.stateMask = ~0u;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.state & (LVIS_SELECTED | LVIS_FOCUSED), 0u);
  g_heard = &heard;
  InvalidateRect(list, nullptr, TRUE);
  t.Snapshot();
  g_heard = nullptr;
  EXPECT_EQ(heard.drawn.find("selected"), std::string::npos) << heard.drawn;
  // Without this the check above would also pass if nothing had been drawn at all.
  EXPECT_NE(heard.drawn.find("draw 1 "), std::string::npos) << heard.drawn;
}

TEST(ListView, TheParentHearsEveryDeletedRow) {
  struct Case {
    const char* name;
    bool quiet;
    // Row 1 is deleted by hand, which gives 101 in both cases. Destroying the list then adds 100
    // and 102, unless the dialog answered the delete-all notice with TRUE.
    std::vector<LPARAM> deleted;
  } cases[] = {
      {"one by one", false, {101, 100, 102}},
      {"all at once answered TRUE", true, {101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    heard.quietDeleteAll = c.quiet;
    g_heard = &heard;
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, list_dialog));
    HWND list = make_list(t, 0, 0, 3);
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    // Index 5 is beyond the end: the call fails, and no item data is added to the record.
    EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 5, 0));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
    // Destroyed by hand while g_heard is still set, so the notices sent during destruction are
    // recorded before the comparison.
    DestroyWindow(list);
    EXPECT_EQ(heard.deleted, c.deleted);
    EXPECT_EQ(heard.trace, "deleteall\n");
    g_heard = nullptr;
  }
}

TEST(ListView, ItemsColumnsAndKeys) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, list_dialog));
  HWND list = make_list(t, LVS_SINGLESEL, 0, 4);
  // Texts and data come back as set; a short buffer is cut, not overrun.
  WCHAR buf[5] = {u'#', u'#', u'#', u'#', u'#'};
  LVITEMW it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  it.iItem = 2;
  it.pszText = buf;
  // Room for three characters and the terminator, which gives "Pri"; the fifth element must keep
  // its '#'.
  it.cchTextMax = 4;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(std::u16string(buf), u"Pri");
  EXPECT_EQ(buf[4], u'#');
  EXPECT_EQ(it.lParam, 102);
  it.iSubItem = 1;
  it.cchTextMax = 5;
  // LVM_GETITEMTEXTW takes the row from wParam, so row 3 is read although iItem still says 2. The
  // result counts characters without the terminator: 4 of "USB001" fit in 5.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 3, reinterpret_cast<LPARAM>(&it)), 4);
  EXPECT_EQ(std::u16string(buf), u"USB0");
  // Must come before the insertion below, which makes column 2 exist.
  it.iSubItem = 2;  // no such column
  it.mask = LVIF_TEXT;
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  // Column 0 stays left-aligned; others keep their format.
  LVCOLUMNW col{};
  col.mask = LVCF_FMT | LVCF_WIDTH;
  col.fmt = LVCFMT_RIGHT;
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 2, reinterpret_cast<LPARAM>(&col)), 2);
  col.fmt = LVCFMT_RIGHT;
  SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  // A value the list would not report, so the next check cannot pass on a field left untouched.
  col.fmt = -1;
  SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  EXPECT_EQ(col.fmt, LVCFMT_LEFT);
  SendMessageW(list, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&col));
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  // Keys move the one selected and focused row.
  SetFocus(list);
  // Nothing has the focus yet, so the first Down lands on row 0 rather than moving past it.
  t.Key(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  // End goes to row 3, the last of four, and Up then steps back to row 2.
  t.Key(VK_END);
  t.Key(VK_UP);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED | LVNI_FOCUSED), 2);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // The search starts after row 2, so -1 means that no later row stayed selected.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
}

}  // namespace
