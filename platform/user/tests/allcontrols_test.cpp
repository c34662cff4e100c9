// The dialog with every control class: the Tab walk, one table per control
// family, and the enabled and disabled looks.
#include "all_dialog.h"
#include "harness.h"

namespace {

LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(h, msg, w, l); }

std::u16string text_of(HWND h) {
  WCHAR buf[64];
  GetWindowTextW(h, buf, 64);
  return buf;
}

std::string class_of(HWND h) {
  WCHAR buf[32];
  GetClassNameW(h, buf, 32);
  std::string s;
  for (WCHAR* p = buf; *p; ++p) s += static_cast<char>(*p);
  return s;
}

// The dialog's control that holds the focus, and what holds it inside.
std::string focus_line(HWND dialog) {
  HWND f = GetFocus();
  HWND holder = f;
  while (holder && GetParent(holder) != dialog) holder = GetParent(holder);
  std::string line = std::to_string(GetDlgCtrlID(holder)) + " " + class_of(holder);
  if (holder != f) line += ">" + class_of(f);
  return line;
}

TEST(AllControls, TabWalkMatchesTheGolden) {
  peltest::Harness t("alldlg.rc");
  HWND d = t.Create(IDD_ALL, all_proc);
  std::string walk = "start " + focus_line(d) + "\n";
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
  GetWindowRect(t.dialog(), &d);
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
  auto alt = [&](UINT vk) {
    pel_input_key(VK_MENU, true);
    t.Key(vk);
    pel_input_key(VK_MENU, false);
    t.Pump();
  };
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
    t.trace.clear();
    s.act();
    EXPECT_EQ(t.trace, s.trace) << s.what;
    EXPECT_EQ(text_of(size), s.text) << s.what;
  }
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
  auto stops = [&] {
    std::string s;
    for (int id : {IDC_A_PORTRAIT, IDC_A_LANDSCAPE})
      s += (GetWindowLongPtrW(GetDlgItem(d, id), GWL_STYLE) & WS_TABSTOP) ? "T" : "-";
    return s;
  };
  auto checks = [&] {
    return std::to_string(IsDlgButtonChecked(d, IDC_A_PORTRAIT)) + std::to_string(IsDlgButtonChecked(d, IDC_A_LANDSCAPE));
  };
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
  SetFocus(list);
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
      EXPECT_LE(2 + visible * ih, rc.bottom - 2) << s.what;
      EXPECT_GT(2 + (visible + 1) * ih, rc.bottom - 2) << s.what;
    }
  }
}

}  // namespace
