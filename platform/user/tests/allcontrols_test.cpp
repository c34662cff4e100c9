// The dialog with every control class: the Tab walk, one table per control
// family, and the enabled and disabled looks.
#include "all_dialog.h"
#include "harness.h"

namespace {

// Drives the dialog filled by all_proc with simulated keys, clicks and wheel turns, then checks
// focus, notifications, control state and drawn pixels. Each test builds its own harness and
// dialog. Several of them run a table of steps in order on that one dialog, and a step starts from
// the state the step before left, so moving or removing one changes what the later ones should
// expect. The small helpers turn windows, focus and colours into strings, rectangles and numbers
// that can be compared.
LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(h, msg, w, l); }

std::u16string text_of(HWND h) {
  // Room for 63 characters and the terminator; a longer text would come back cut and fail its
  // comparison.
  WCHAR buf[64];
  GetWindowTextW(h, buf, 64);
  return buf;
}

std::string class_of(HWND h) {
  WCHAR buf[32];
  GetClassNameW(h, buf, 32);
  std::string s;
  // Each UTF-16 unit is narrowed to one char, which is right for ASCII class names only.
  for (WCHAR* p = buf; *p; ++p) s += static_cast<char>(*p);
  return s;
}

// The dialog's control that holds the focus, and what holds it inside.
std::string focus_line(HWND dialog) {
  // The focus may sit in a window nested inside a control, such as the edit of an editable combo
  // box. The loop climbs from there until it reaches the window whose parent is the dialog.
  HWND f = GetFocus();
  HWND holder = f;
  while (holder && GetParent(holder) != dialog) holder = GetParent(holder);
  // The id and class are those of the dialog's own child; the class of the focused window follows
  // after a > only when it is a different window. An edit inside combo 1102 thus gives the combo's
  // id and class, then > and the edit's class.
  std::string line = std::to_string(GetDlgCtrlID(holder)) + " " + class_of(holder);
  if (holder != f) {
    line += '>';
    line += class_of(f);
  }
  return line;
}

TEST(AllControls, TabWalkMatchesTheGolden) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  // The line before any key puts the initial focus into the golden file too.
  std::string walk = "start " + focus_line(d) + "\n";
  // Ten Tabs forward, then ten back from where the forward walk ended, so with the start line the
  // golden holds 21 lines.
  for (bool back : {false, true})
    for (int i = 0; i < 10; ++i) {
      t.Key(VK_TAB, back);
      walk += std::string(back ? "Shift+Tab " : "Tab ") + focus_line(d) + "\n";
    }
  EXPECT_EQ(walk, peltest::read_file(std::string(PEL_USER_TESTDATA) + "/alldlg.tabwalk"));
}

TEST(AllControls, EditableComboShowsItsEditInTheField) {
  peltest::Harness t("alldlg.rc");
  t.Create(IDD_ALL, all_proc);
  HWND combo = t.Item(IDC_A_SIZE);
  // 1001 is the id of the combo's inner edit; the traces in the next test show it as focus=1001.
  HWND edit = GetDlgItem(combo, 1001);
  ASSERT_NE(edit, nullptr);
  RECT field, inner;
  GetClientRect(combo, &field);
  GetWindowRect(edit, &inner);
  RECT box;
  GetWindowRect(combo, &box);
  // The edit lies inside the one-line box, three pixels in from each edge.
  EXPECT_EQ(inner.top - box.top, 3);
  EXPECT_EQ(inner.bottom - inner.top, field.bottom - 6);
  EXPECT_LE(inner.bottom, box.bottom - 3);
  // Its text shows: the field's pixels hold the dark of the text.
  send(combo, CB_SETCURSEL, 2);
  PelFrame f = t.Snapshot();
  RECT d;
  // Window rectangles are in screen pixels, while the frame begins at the dialog's top left
  // corner. The dialog's left and top are therefore subtracted before a pixel is looked up.
  GetWindowRect(t.dialog(), &d);
  // Only the lowest byte of each pixel, its blue part, is compared. A blank white field would
  // leave 0xFF here, while dark strokes must bring it under 0x40.
  uint32_t darkest = 0xFFFFFF;
  for (int y = inner.top - d.top; y < inner.bottom - d.top; ++y)
    for (int x = inner.left - d.left; x < inner.right - d.left; ++x)
      darkest = std::min(darkest, f.pixels[static_cast<size_t>(y) * f.width + x] & 0xFF);
  EXPECT_LT(darkest, 0x40u);
}

TEST(AllControls, ComboKeysAndNotifications) {
  peltest::Harness t("alldlg.rc");
  t.Create(IDD_ALL, all_proc);
  HWND size = t.Item(IDC_A_SIZE), media = t.Item(IDC_A_MEDIA);
  // Holds Alt down around one key. The last Pump handles what the release of Alt queued, so that
  // it counts for this step and not for the next.
  auto alt = [&](UINT vk) {
    pel_input_key(VK_MENU, true);
    t.Key(vk);
    pel_input_key(VK_MENU, false);
    t.Pump();
  };
  // act runs first; then trace must equal exactly what the parent was told during the step, and
  // text what the combo shows.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string trace;
    std::u16string text;
  } steps[] = {
      {"CB_SETCURSEL is silent", [&] { send(size, CB_SETCURSEL, 1); }, "", u"A3"},
      {"WM_SETTEXT is silent", [&] { SetWindowTextW(size, u"B1"); }, "", u"B1"},
      {"focus goes to the edit, all selected", [&] { SetFocus(size); },
       "WM_COMMAND 1101 EN_KILLFOCUS focus=1102\nWM_COMMAND 1102 CBN_SETFOCUS focus=1001\n", u"B1"},
      {"typing tells", [&] { t.Type(u"x"); },
       "WM_COMMAND 1102 CBN_EDITUPDATE focus=1001\nWM_COMMAND 1102 CBN_EDITCHANGE focus=1001\n", u"x"},
      {"Alt+Down opens", [&] { alt(VK_DOWN); }, "WM_COMMAND 1102 CBN_DROPDOWN focus=1001\n", u"x"},
      {"Down selects at once", [&] { t.Key(VK_DOWN); }, "WM_COMMAND 1102 CBN_SELCHANGE focus=1001\n", u"A2"},
      {"and again", [&] { t.Key(VK_DOWN); }, "WM_COMMAND 1102 CBN_SELCHANGE focus=1001\n", u"A1"},
      {"Up too", [&] { t.Key(VK_UP); }, "WM_COMMAND 1102 CBN_SELCHANGE focus=1001\n", u"A2"},
      {"Return closes and keeps it", [&] { t.Key(VK_RETURN); },
       "WM_COMMAND 1102 CBN_CLOSEUP focus=1001\nWM_COMMAND 1102 CBN_SELENDOK focus=1001\n", u"A2"},
  };
  for (const Step& s : steps) {
    // Clearing here limits the trace to the step's own messages, so an empty expected trace means
    // that the parent heard nothing.
    t.trace.clear();
    s.act();
    EXPECT_EQ(t.trace, s.trace) << s.what;
    EXPECT_EQ(text_of(size), s.text) << s.what;
  }
  // The first step chose index 1 (A3). Down later goes on from there to 2 (A2), although the text
  // was B1 and then x in between; the next Down gives 3 (A1), Up gives 2 again, and Return keeps
  // it.
  EXPECT_EQ(send(size, CB_GETCURSEL), 2);
  // A drop-down list opens with Alt+Down too, and Alt+Up closes it.
  SetFocus(media);
  alt(VK_DOWN);
  EXPECT_TRUE(send(media, CB_GETDROPPEDSTATE));
  alt(VK_UP);
  EXPECT_FALSE(send(media, CB_GETDROPPEDSTATE));
}

TEST(AllControls, RadioGroupIsOneTabStopAndItsLabelChangesNothing) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  // One letter for each button, Portrait first: T when it has WS_TABSTOP, - when not. "-T" means
  // that Tab stops at Landscape.
  auto stops = [&] {
    std::string s;
    for (int id : {IDC_A_PORTRAIT, IDC_A_LANDSCAPE})
      s += (GetWindowLongPtrW(GetDlgItem(d, id), GWL_STYLE) & WS_TABSTOP) ? "T" : "-";
    return s;
  };
  // The same order as in stops, as digits: "01" is Portrait clear and Landscape checked.
  auto checks = [&] {
    return std::to_string(IsDlgButtonChecked(d, IDC_A_PORTRAIT)) + std::to_string(IsDlgButtonChecked(d, IDC_A_LANDSCAPE));
  };
  // In each row the tab stop sits on the checked button, whether a click or a message moved the
  // check. Both strings are compared so that neither can move alone.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string stops, checks;
  } steps[] = {
      {"Landscape checked at start", [] {}, "-T", "01"},
      {"a click moves the stop", [&] { t.Click(IDC_A_PORTRAIT); }, "T-", "10"},
      {"so does BM_SETCHECK", [&] { CheckRadioButton(d, IDC_A_PORTRAIT, IDC_A_LANDSCAPE, IDC_A_LANDSCAPE); }, "-T",
       "01"},
      {"Alt+O names the group", [&] { pel_input_key(VK_MENU, true), t.Type(u"o"), pel_input_key(VK_MENU, false), t.Pump(); },
       "-T", "01"},
  };
  for (const Step& s : steps) {
    // After the loop the trace holds the last step alone. The search for BN_CLICKED below relies
    // on this, as the click on Portrait belongs to an earlier step.
    t.trace.clear();
    s.act();
    EXPECT_EQ(stops(), s.stops) << s.what;
    EXPECT_EQ(checks(), s.checks) << s.what;
  }
  // The group's label took the focus to the checked button, without a click.
  EXPECT_EQ(GetFocus(), t.Item(IDC_A_LANDSCAPE));
  EXPECT_EQ(t.trace.find("BN_CLICKED"), std::string::npos) << t.trace;
}

TEST(AllControls, ListBoxScrollsAndShowsItsFocus) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  HWND list = t.Item(IDC_A_LIST);
  RECT rc;
  GetClientRect(list, &rc);
  const int ih = static_cast<int>(send(list, LB_GETITEMHEIGHT));
  ASSERT_GT(ih, 0);
  // Whole rows only, inside the two-pixel border.
  EXPECT_EQ((rc.bottom - 4) % ih, 0) << rc.bottom;
  SetFocus(list);
  // A top of -1 stands for a first row that depends on the row height of the font. Such steps ask
  // for a top above 0 and then for a full last page.
  struct Step {
    const char* what;
    std::function<void()> act;
    int top, cur;
  } steps[] = {
      {"End shows the last item on the last row", [&] { t.Key(VK_END); }, -1, 19},
      {"Home", [&] { t.Key(VK_HOME); }, 0, 0},
      {"a wheel notch down scrolls three rows", [&] { pel_input_wheel(d, 10, 10, -WHEEL_DELTA), t.Pump(); }, 3, 0},
      {"two notches up stop at the top", [&] { pel_input_wheel(d, 10, 10, 2 * WHEEL_DELTA), t.Pump(); }, 0, 0},
      {"LB_SETTOPINDEX past the end keeps the last page full", [&] { send(list, LB_SETTOPINDEX, 19); }, -1, 0},
  };
  for (const Step& s : steps) {
    s.act();
    int top = static_cast<int>(send(list, LB_GETTOPINDEX));
    EXPECT_EQ(send(list, LB_GETCURSEL), s.cur) << s.what;
    if (s.top >= 0) EXPECT_EQ(top, s.top) << s.what;
    else EXPECT_GT(top, 0) << s.what;
    if (s.top < 0) {
      // The last item sits on the last whole row: no empty row below it.
      int visible = 20 - top;
      // The rows from top to the last must fit between the borders, and one row more must not.
      // With a row height of 13 and a client height of 82, say, top is 14 and 6 rows are visible:
      // 2 + 6 * 13 = 80 fits in 80, while 2 + 7 * 13 = 93 does not.
      EXPECT_LE(2 + visible * ih, rc.bottom - 2) << s.what;
      EXPECT_GT(2 + (visible + 1) * ih, rc.bottom - 2) << s.what;
    }
  }
}


TEST(AllControls, UpDownArrowKeysStepFromTheBuddy) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  HWND spin = t.Item(IDC_A_SPIN), buddy = t.Item(IDC_A_COPIES);
  // The keys go to the edit, not to the up-down control, which has to act on them from there.
  SetFocus(buddy);
  // fill_all_dialog left the position at 2, so Up gives 3 and 4, and Down gives 3 again. The last
  // step expects the same 3, now because the key is ignored.
  struct Step {
    const char* what;
    UINT key;
    bool arrowKeys;
    std::u16string text;
  } steps[] = {
      {"Up steps", VK_UP, true, u"3"},
      {"Up again", VK_UP, true, u"4"},
      {"Down", VK_DOWN, true, u"3"},
      {"without UDS_ARROWKEYS Up does nothing", VK_UP, false, u"3"},
  };
  for (const Step& s : steps) {
    LONG_PTR style = GetWindowLongPtrW(spin, GWL_STYLE);
    // Changes the one style bit and keeps the rest. The flag is widened before ~ so that the mask
    // covers the full width of the style.
    SetWindowLongPtrW(spin, GWL_STYLE, s.arrowKeys ? (style | UDS_ARROWKEYS) : (style & ~static_cast<LONG_PTR>(UDS_ARROWKEYS)));
    t.trace.clear();
    t.Key(s.key);
    EXPECT_EQ(text_of(buddy), s.text) << s.what;
    EXPECT_EQ(GetFocus(), buddy) << s.what;  // the arrows did not walk the dialog
  }
  (void)d;
}

// A control's rectangle in a frame of its dialog.
RECT rect_in(HWND dialog, HWND h) {
  RECT r, d;
  GetWindowRect(h, &r);
  GetWindowRect(dialog, &d);
  return {r.left - d.left, r.top - d.top, r.right - d.left, r.bottom - d.top};
}

TEST(AllControls, ListBoxDrawsItsBarFocusAndDoubleClicks) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  HWND list = t.Item(IDC_A_LIST);
  RECT r = rect_in(d, list);
  // Reads one vertical line of pixels, x counted from the list's left edge, without the two-pixel
  // border at top and bottom.
  auto column = [&](const PelFrame& f, int x) {
    std::vector<uint32_t> c;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) c.push_back(f.pixels[static_cast<size_t>(y) * f.width + r.left + x]);
    return c;
  };
  PelFrame unfocused = t.Snapshot();
  // The bar's arrows are button faces with a mark of the text colour.
  std::vector<uint32_t> bar = column(unfocused, (r.right - r.left) - 2 - 17 / 2);
  // The column lies 2 + 17 / 2 = 10 pixels in from the right edge, in the middle of the bar. The
  // colour is compared without swapping red and blue, which suits a grey face; rgb_of does the
  // swap for other colours.
  EXPECT_NE(std::find(bar.begin(), bar.end(), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF), bar.end());
  EXPECT_NE(std::find(bar.begin(), bar.end(), 0u), bar.end());
  // Focused without a selection: the first row shows the focus, and nothing else changes.
  SetFocus(list);
  t.Pump();
  PelFrame focused = t.Snapshot();
  int changed = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      size_t i = static_cast<size_t>(y) * focused.width + x;
      if (focused.pixels[i] != unfocused.pixels[i]) {
        ++changed;
        // Changes may reach down through the border, the first row and one pixel more. A change
        // further down means that taking the focus redrew something else.
        EXPECT_LT(y - r.top, 2 + static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)) + 1) << "row " << y - r.top;
      }
    }
  // Without this lower bound the loop would also pass if no focus mark were drawn at all.
  EXPECT_GT(changed, 20);
  // A double click on an item tells the parent.
  t.trace.clear();
  // Aims at the item with index 3: past the border of 2 and three whole rows, then 3 pixels into
  // the fourth. At a row height of 13 that is 2 + 39 + 3 = 44 below the list's top.
  int x = (r.left + r.right) / 2 - 10, y = r.top + 2 + 3 * static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)) + 3;
  t.ClickAt(x, y);
  // The pause has to stay below the double-click time, or the second press would count as another
  // single click.
  Sleep(100);
  t.ClickAt(x, y);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_NE(t.trace.find("WM_COMMAND 1112 2 focus=1112"), std::string::npos) << t.trace;  // LBN_DBLCLK
}


// Every child of the dialog, enabled or not.
void enable_all(HWND d, bool on) {
  // Walks the direct children only; a window nested in a control, such as a combo's edit, is not
  // switched here itself.
  for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EnableWindow(c, on ? TRUE : FALSE);
}

// Gives the byte order of the frame's pixels, red highest: 0x00302010 becomes 0x00102030.
uint32_t rgb_of(int index) {
  COLORREF c = GetSysColor(index);  // 0x00BBGGRR
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
// The weights add up to 10 and are not divided out, so white is 2550. Differences are ten times
// those on a scale of 0 to 255.
int luma(uint32_t p) { return ((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF); }

// The looks are goldens of our own drawing; the check below reads the PNG
// files back through libpng and holds each control's colours and edge rows
// against the system colour table, which is what Windows draws them with.
TEST(AllControls, EnabledAndDisabledLooks) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  // Without the focus no control shows a focus mark, so the two pictures differ by the enabled
  // state alone.
  SetFocus(nullptr);
  t.Pump();
  t.ExpectSnapshot("alldlg-enabled.png");
  enable_all(d, false);
  t.Pump();
  t.ExpectSnapshot("alldlg-disabled.png");
  // From here on the live dialog supplies only the rectangles of its controls; the colours come
  // from the files.
  enable_all(d, true);

  const int ih = static_cast<int>(SendMessageW(t.Item(IDC_A_LIST), LB_GETITEMHEIGHT, 0, 0));
  enum Kind { Exact, Ink };  // Ink: text, whose edges blend into the ground
  // where turns a control's rectangle into the area to examine, right and bottom excluded. An
  // Exact probe wants the colour in every pixel of it, an Ink probe judges only the darkest one.
  struct Probe {
    const char* what;
    int id;
    Kind kind;
    std::function<RECT(const RECT&)> where;  // from the control's rectangle
    int enabled, disabled;                   // COLOR_ indexes
  } probes[] = {
      {"list top edge", IDC_A_LIST, Exact, [](const RECT& r) { return RECT{r.left + 4, r.top, r.right - 4, r.top + 1}; },
       COLOR_BTNSHADOW, COLOR_BTNSHADOW},
      {"list ground", IDC_A_LIST, Exact,
       [&](const RECT& r) { return RECT{r.right - 24, r.top + 3, r.right - 21, r.top + ih}; }, COLOR_WINDOW, COLOR_BTNFACE},
      {"list text", IDC_A_LIST, Ink, [&](const RECT& r) { return RECT{r.left + 3, r.top + 2, r.left + 60, r.top + 2 + ih}; },
       COLOR_WINDOWTEXT, COLOR_GRAYTEXT},
      {"list bar arrow", IDC_A_LIST, Exact,
       [](const RECT& r) { return RECT{r.right - 2 - 9, r.top + 2 + 7, r.right - 2 - 8, r.top + 2 + 8}; }, COLOR_BTNTEXT,
       COLOR_GRAYTEXT},
      {"media top edge", IDC_A_MEDIA, Exact, [](const RECT& r) { return RECT{r.left + 4, r.top, r.right - 4, r.top + 1}; },
       COLOR_BTNSHADOW, COLOR_BTNSHADOW},
      {"media ground", IDC_A_MEDIA, Exact,
       [](const RECT& r) { return RECT{r.right - 24, r.top + 4, r.right - 22, r.bottom - 4}; }, COLOR_WINDOW, COLOR_BTNFACE},
      {"media text", IDC_A_MEDIA, Ink, [](const RECT& r) { return RECT{r.left + 3, r.top + 3, r.left + 50, r.bottom - 3}; },
       COLOR_WINDOWTEXT, COLOR_GRAYTEXT},
      {"size text", IDC_A_SIZE, Ink, [](const RECT& r) { return RECT{r.left + 4, r.top + 4, r.left + 30, r.bottom - 4}; },
       COLOR_WINDOWTEXT, COLOR_GRAYTEXT},
      {"size field ground", IDC_A_SIZE, Exact,
       [](const RECT& r) { return RECT{r.right - 26, r.top + 5, r.right - 24, r.bottom - 5}; }, COLOR_WINDOW, COLOR_BTNFACE},
      {"name ground", IDC_A_NAME, Exact, [](const RECT& r) { return RECT{r.right - 5, r.top + 3, r.right - 3, r.bottom - 3}; },
       COLOR_WINDOW, COLOR_BTNFACE},
      {"name text", IDC_A_NAME, Ink, [](const RECT& r) { return RECT{r.left + 3, r.top + 2, r.left + 40, r.bottom - 2}; },
       COLOR_WINDOWTEXT, COLOR_GRAYTEXT},
      {"name top edge", IDC_A_NAME, Exact, [](const RECT& r) { return RECT{r.left + 2, r.top, r.right - 2, r.top + 1}; },
       COLOR_BTNSHADOW, COLOR_BTNSHADOW},
      {"track channel", IDC_A_TRACK, Exact,
       [](const RECT& r) { int mid = (r.bottom - r.top) / 2; return RECT{r.left + 10, r.top + mid - 1, r.left + 12, r.top + mid + 1}; },
       COLOR_WINDOW, COLOR_BTNFACE},
      {"track end tick", IDC_A_TRACK, Exact,
       [](const RECT& r) { int mid = (r.bottom - r.top) / 2; return RECT{r.left + 11, r.top + mid + 10, r.left + 12, r.top + mid + 13}; },
       COLOR_BTNTEXT, COLOR_GRAYTEXT},
      {"duplex box", IDC_A_DUPLEX, Exact,
       [](const RECT& r) { int y = r.top + (r.bottom - r.top - 13) / 2; return RECT{r.left + 1, y + 1, r.left + 3, y + 3}; },
       COLOR_WINDOW, COLOR_BTNFACE},
      {"duplex label", IDC_A_DUPLEX, Ink, [](const RECT& r) { return RECT{r.left + 17, r.top, r.right, r.bottom}; },
       COLOR_BTNTEXT, COLOR_GRAYTEXT},
  };
  for (bool enabled : {true, false}) {
    PelFrame f;
    std::string file = std::string(PEL_USER_TESTDATA) + (enabled ? "/alldlg-enabled.png" : "/alldlg-disabled.png");
    ASSERT_TRUE(peltest::decode_png(file, f)) << file;
    for (const Probe& p : probes) {
      RECT area = p.where(rect_in(d, t.Item(p.id)));
      uint32_t want = rgb_of(enabled ? p.enabled : p.disabled);
      uint32_t darkest = 0xFFFFFF;
      // Stays true for an area without pixels, so where must return at least one pixel for an
      // Exact probe to mean anything.
      bool all = true;
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
          uint32_t px = f.pixels[static_cast<size_t>(y) * f.width + x];
          all = all && px == want;
          if (luma(px) < luma(darkest)) darkest = px;
        }
      const char* state = enabled ? "enabled " : "disabled ";
      if (p.kind == Exact) {
        EXPECT_TRUE(all) << state << p.what;
      } else {
        // The strokes reach the ink colour, and nothing is darker than it.
        EXPECT_LE(std::abs(luma(darkest) - luma(want)), 10 * 40) << state << p.what << std::hex << " " << darkest;
        // Disabled text is grey, so strokes still drawn in black would show up as darker than it.
        // Enabled text is normally black, and nothing can be darker than that.
        if (!enabled) {
          EXPECT_GE(luma(darkest), luma(want)) << state << p.what;
        }
      }
    }
  }
}

}  // namespace
