// The dropped list of a combo box is a pop-up window of its own: placed on
// the screen by the combo, free of the dialog's edges, shown as a frame of its
// own and closed by a press outside it.
#include <functional>
#include <map>

#include "harness.h"

namespace {

#include "data/testdlg.h"

INT_PTR plain_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Keeps the last frame the layer showed of each top-level window.
class Recorder : public PelPresenter {
 public:
  explicit Recorder(std::map<HWND, PelFrame>& frames) : frames_(frames) {}
  void show(const PelFrame& f) override { frames_[f.window] = f; }
  void destroyed(HWND h) override { frames_.erase(h); }
  bool wait_input(HWND) override { return false; }

 private:
  std::map<HWND, PelFrame>& frames_;
};

constexpr char16_t const* kItems[] = {u"Plain", u"Photo glossy", u"Photo matte", u"Tracing", u"Film", u"Canvas"};

struct Dropped {
  HWND dialog = nullptr, combo = nullptr, list = nullptr;
  RECT dialogRect{}, comboRect{}, listRect{};
};

// A combo two pixels above the dialog's bottom edge, the dialog's top at
// `top` on the screen (negative: its bottom at the screen's foot); the list
// dropped by F4.
Dropped drop_near_bottom(peltest::Harness& t, std::map<HWND, PelFrame>& frames, int top) {
  Dropped d;
  d.dialog = t.Create(IDD_TEST, plain_proc);
  d.combo = t.Item(IDC_MEDIA);
  for (const char16_t* s : kItems) SendMessageW(d.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT dr, cr;
  GetWindowRect(d.dialog, &dr);
  GetWindowRect(d.combo, &cr);
  if (top < 0) top = GetSystemMetrics(SM_CYSCREEN) - (dr.bottom - dr.top);
  SetWindowPos(d.dialog, nullptr, 100, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(d.combo, nullptr, 20, (dr.bottom - dr.top) - (cr.bottom - cr.top) - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  pel_set_presenter(new Recorder(frames));
  SetFocus(d.combo);
  t.Pump();
  t.trace.clear();
  t.Key(VK_F4);
  for (auto& [h, f] : frames)
    if (h != d.dialog) d.list = h;
  GetWindowRect(d.dialog, &d.dialogRect);
  GetWindowRect(d.combo, &d.comboRect);
  GetWindowRect(d.list, &d.listRect);
  return d;
}

int luma(uint32_t p) { return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }

TEST(ComboList, IsAPopupOwnedByTheDialogPastItsEdge) {
  std::map<HWND, PelFrame> frames;
  peltest::Harness t;
  Dropped d = drop_near_bottom(t, frames, 100);
  ASSERT_NE(d.list, nullptr) << "the dropped list is not a window of its own";
  WCHAR cls[32];
  GetClassNameW(d.list, cls, 32);
  EXPECT_EQ(std::u16string(cls), u"ComboLBox");
  auto style = static_cast<DWORD>(GetWindowLongPtrW(d.list, GWL_STYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(d.list));
  EXPECT_EQ(GetWindow(d.list, GW_OWNER), d.dialog);
  // Under the combo and out past the dialog's bottom edge.
  EXPECT_EQ(d.listRect.top, d.comboRect.bottom);
  EXPECT_EQ(d.listRect.left, d.comboRect.left);
  EXPECT_GT(d.listRect.bottom, d.dialogRect.bottom);
  // It took neither the focus nor the mouse from the combo.
  EXPECT_EQ(GetFocus(), d.combo);
  EXPECT_EQ(GetCapture(), d.combo);

  // Each row is drawn (dark text on the window colour), all of it in its own frame.
  const PelFrame& f = frames[d.list];
  ASSERT_EQ(f.width, d.listRect.right - d.listRect.left);
  ASSERT_EQ(f.height, d.listRect.bottom - d.listRect.top);
  int rowHeight = (f.height - 2) / static_cast<int>(std::size(kItems));
  for (int row = 0; row < static_cast<int>(std::size(kItems)); ++row) {
    int ink = 0;
    for (int y = 1 + row * rowHeight; y < 1 + (row + 1) * rowHeight; ++y)
      for (int x = 1; x < f.width - 1; ++x) ink += luma(f.pixels[static_cast<size_t>(y) * f.width + x]) < 96;
    EXPECT_GT(ink, 10) << "row " << row << " is blank";
  }
  // The dialog's picture shows the list where it lies over the dialog.
  PelFrame snap = t.Snapshot();
  int dy = d.listRect.top - d.dialogRect.top, dx = d.listRect.left - d.dialogRect.left;
  for (int y = dy; y < snap.height; ++y)
    for (int x = dx; x < dx + f.width; ++x)
      ASSERT_EQ(snap.pixels[static_cast<size_t>(y) * snap.width + x],
                f.pixels[static_cast<size_t>(y - dy) * f.width + (x - dx)])
          << x << "," << y;

  // A press outside the list closes it and chooses nothing.
  t.ClickAt(5, 5);
  EXPECT_FALSE(SendMessageW(d.combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(d.list)) << "the list window stays with the combo, hidden";
  ASSERT_EQ(frames.count(d.list), 1u);
  EXPECT_EQ(frames[d.list].width, 0) << "the presenter still shows the closed list";
  EXPECT_TRUE(frames[d.list].pixels.empty());
  EXPECT_EQ(SendMessageW(d.combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(t.trace, "WM_COMMAND 1010 CBN_DROPDOWN focus=1010\nWM_COMMAND 1010 CBN_CLOSEUP focus=1010\n"
                     "WM_COMMAND 1010 CBN_SELENDCANCEL focus=1010\n");
  EXPECT_EQ(GetFocus(), d.combo);
}

TEST(ComboList, ARowPastTheDialogEdgeIsChosenByAClickOnTheList) {
  std::map<HWND, PelFrame> frames;
  peltest::Harness t;
  Dropped d = drop_near_bottom(t, frames, 100);
  ASSERT_NE(d.list, nullptr);
  int last = static_cast<int>(std::size(kItems)) - 1;
  int rowHeight = (d.listRect.bottom - d.listRect.top - 2) / (last + 1);
  int y = 1 + last * rowHeight + rowHeight / 2;
  ASSERT_GT(d.listRect.top + y, d.dialogRect.bottom);  // the row lies outside the dialog
  pel_input_mouse(d.list, WM_LBUTTONDOWN, 10, y);
  pel_input_mouse(d.list, WM_LBUTTONUP, 10, y);
  t.Pump();
  EXPECT_EQ(SendMessageW(d.combo, CB_GETCURSEL, 0, 0), last);
  EXPECT_FALSE(IsWindowVisible(d.list));
}

TEST(ComboList, OpensAboveWhenTheScreenEndsBelow) {
  struct Case {
    int dialogTop;
    bool above;
  } cases[] = {
      {0, false},
      {400, false},
      {-1, true},
  };
  for (const Case& k : cases) {
    std::map<HWND, PelFrame> frames;
    peltest::Harness t;
    Dropped d = drop_near_bottom(t, frames, k.dialogTop);
    ASSERT_NE(d.list, nullptr);
    int height = d.listRect.bottom - d.listRect.top;
    if (k.above) {
      ASSERT_GT(d.comboRect.bottom + height, GetSystemMetrics(SM_CYSCREEN)) << "the case does not reach the foot";
      EXPECT_EQ(d.listRect.bottom, d.comboRect.top) << k.dialogTop;
    } else {
      EXPECT_EQ(d.listRect.top, d.comboRect.bottom) << k.dialogTop;
    }
    EXPECT_LE(d.listRect.bottom, GetSystemMetrics(SM_CYSCREEN)) << k.dialogTop;
  }
}

// The rows the list's room holds, no more than there are; past them the list
// scrolls with its own bar, by keys, the wheel and the bar's arrows.
TEST(ComboList, ShowsTheRowsItsHeightHoldsAndScrollsTheRest) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND combo = t.Item(IDC_MEDIA);
  for (int i = 0; i < 30; ++i) {
    std::u16string s = u"Paper " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + (i >= 26 ? u"2" : u"");
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  RECT box, dropped;
  GetWindowRect(combo, &box);
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)));
  EXPECT_EQ(dropped.left, box.left);
  EXPECT_EQ(dropped.top, box.top);
  EXPECT_EQ(dropped.right, box.right);
  const int room = dropped.bottom - box.bottom;
  ASSERT_GT(room, 40) << "the template's height beyond the box is the list's";
  const int ih = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  const int rows = (room - 2) / ih;
  ASSERT_LT(rows, 30);

  SetFocus(combo);
  t.Key(VK_F4);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  HWND list = info.hwndList;
  RECT lr;
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.bottom - lr.top, rows * ih + 2) << "the height honoured";
  EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) << "more rows than room: a bar";
  auto scroll = [&] {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(list, SB_VERT, &si);
    return si;
  };
  SCROLLINFO si = scroll();
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(si.nPage, static_cast<UINT>(rows));
  EXPECT_EQ(si.nPos, 0);

  struct Step {
    const char* what;
    std::function<void()> act;
    int pos;
  } steps[] = {
            // Nothing chosen: the first Down takes row 0.
      {"Down to one past the last row shown", [&] { for (int i = 0; i <= rows; ++i) t.Key(VK_DOWN); }, 1},
      {"the wheel a notch down", [&] { pel_input_wheel(t.dialog(), 10, 10, -WHEEL_DELTA); t.Pump(); }, 4},
      {"the bar's down arrow",
       [&] {
         POINT arrow{lr.right - 8, lr.bottom - 5};
         pel_input_mouse(list, WM_LBUTTONDOWN, arrow.x - lr.left, arrow.y - lr.top);
         pel_input_mouse(list, WM_LBUTTONUP, arrow.x - lr.left, arrow.y - lr.top);
         t.Pump();
       },
       5},
      {"the wheel far up", [&] { pel_input_wheel(t.dialog(), 10, 10, 20 * WHEEL_DELTA); t.Pump(); }, 0},
      {"the wheel far down", [&] { pel_input_wheel(t.dialog(), 10, 10, -20 * WHEEL_DELTA); t.Pump(); }, 30 - rows},
  };
  for (const Step& k : steps) {
    k.act();
    EXPECT_EQ(scroll().nPos, k.pos) << k.what;
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << k.what << " keeps the list open";
  }
  // A click on the second row shown chooses the row scrolled there.
  pel_input_mouse(list, WM_LBUTTONDOWN, 10, 1 + ih + ih / 2);
  t.Pump();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 30 - rows + 1);

  // A height given later is the list's room too; the box keeps its own.
  SetWindowPos(combo, nullptr, 0, 0, box.right - box.left, (box.bottom - box.top) + 3 * ih + 2,
               SWP_NOMOVE | SWP_NOZORDER);
  RECT now;
  GetWindowRect(combo, &now);
  EXPECT_EQ(now.bottom - now.top, box.bottom - box.top);
  t.Key(VK_F4);
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.bottom - lr.top, 3 * ih + 2);
  t.Key(VK_ESCAPE);
}

// Over a dropped list the wheel scrolls it, on its rows or its bar, and the
// page and end keys move the choice a page or to an end, the rows following.
TEST(ComboList, WheelOverTheListAndPageKeysMoveIt) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND combo = t.Item(IDC_MEDIA);
  for (int i = 0; i < 30; ++i) {
    const std::u16string s = u"Roll " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + (i >= 26 ? u"2" : u"");
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  SetFocus(combo);
  t.Key(VK_F4);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  HWND list = info.hwndList;
  RECT lr;
  GetWindowRect(list, &lr);
  const int ih = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  const int rows = (lr.bottom - lr.top - 2) / ih;
  ASSERT_GT(rows, 2);
  ASSERT_LT(rows, 30);
  auto top = [&] {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    GetScrollInfo(list, SB_VERT, &si);
    return si.nPos;
  };
  const int width = lr.right - lr.left;
  struct Step {
    const char* what;
    std::function<void()> act;
    int pos, chosen;  // chosen -1: nothing chosen yet
  } steps[] = {
      {"the wheel on a row", [&] { pel_input_wheel(list, 10, ih + 2, -WHEEL_DELTA); t.Pump(); }, 3, -1},
      {"the wheel on the bar", [&] { pel_input_wheel(list, width - 5, ih + 2, -WHEEL_DELTA); t.Pump(); }, 6, -1},
      {"Home", [&] { t.Key(VK_HOME); }, 0, 0},
      {"Page Down", [&] { t.Key(VK_NEXT); }, 0, rows - 1},
      {"Page Down again", [&] { t.Key(VK_NEXT); }, rows - 1, 2 * (rows - 1)},
      {"End", [&] { t.Key(VK_END); }, 30 - rows, 29},
      {"Page Up", [&] { t.Key(VK_PRIOR); }, 30 - rows, 29 - (rows - 1)},
  };
  for (const Step& k : steps) {
    k.act();
    EXPECT_EQ(top(), k.pos) << k.what;
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), k.chosen) << k.what;
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << k.what << " keeps the list open";
  }
  t.Key(VK_ESCAPE);
}

// Records the pointer messages a window gets.
std::vector<UINT>& seen_by_part() {
  static std::vector<UINT> seen;
  return seen;
}
LRESULT part_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) {
    seen_by_part().push_back(msg);
    if (msg == WM_LBUTTONDOWN) SetCapture(h);
    if (msg == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
    return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// A program that puts the list in a window of its own places it; the combo
// shows and hides it, and a press on another part of that window is that
// part's, with the list left open.
TEST(ComboList, AListTakenIntoAProgramsWindowIsPlacedByIt) {
  peltest::Harness t;
  t.Create(IDD_TEST, plain_proc);
  HWND combo = t.Item(IDC_MEDIA);
  for (const char16_t* s : kItems) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = part_proc;
  wc.lpszClassName = u"PelTestListPart";
  RegisterClassExW(&wc);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  HWND list = info.hwndList;
  HWND frame = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"PelTestListPart", u"", WS_POPUP, 300, 300, 140, 90,
                               t.dialog(), nullptr, nullptr, nullptr);
  HWND part = CreateWindowExW(0, u"PelTestListPart", u"", WS_CHILD | WS_VISIBLE, 120, 0, 20, 90, frame, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(part, nullptr);
  SetWindowLongPtrW(list, GWL_STYLE, (GetWindowLongPtrW(list, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
  ASSERT_EQ(SetParent(list, frame), nullptr) << "a top-level window has no parent";
  EXPECT_EQ(GetParent(list), frame);
  MoveWindow(list, 0, 0, 120, 90, FALSE);
  ShowWindow(frame, SW_SHOWNA);
  SetFocus(combo);
  t.Key(VK_F4);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT lr;
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.left, 300);
  EXPECT_EQ(lr.top, 300) << "the combo leaves the list where its window put it";

  seen_by_part().clear();
  pel_input_mouse(frame, WM_LBUTTONDOWN, 130, 40);
  t.Pump();
  pel_input_mouse(frame, WM_MOUSEMOVE, 131, 50);
  t.Pump();
  pel_input_mouse(frame, WM_LBUTTONUP, 131, 50);
  t.Pump();
  EXPECT_EQ(seen_by_part(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << "a press on the list's frame keeps it open";
  EXPECT_EQ(GetCapture(), combo);
  // A row of the list is chosen as before; a press elsewhere closes.
  pel_input_mouse(frame, WM_LBUTTONDOWN, 10, 2);
  t.Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(list));
  t.Key(VK_F4);
  t.ClickAt(5, 5);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));

  // Back out as a top-level window of its own.
  SetWindowLongPtrW(list, GWL_STYLE, (GetWindowLongPtrW(list, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
  EXPECT_EQ(SetParent(list, nullptr), frame);
  SetWindowLongPtrW(list, GWLP_HWNDPARENT, reinterpret_cast<LPARAM>(t.dialog()));
  EXPECT_EQ(GetWindow(list, GW_OWNER), t.dialog());
  DestroyWindow(frame);
  EXPECT_TRUE(IsWindow(list));
  t.Key(VK_F4);
  GetWindowRect(list, &lr);
  RECT cr;
  GetWindowRect(combo, &cr);
  EXPECT_EQ(lr.top, cr.bottom) << "placed by the combo again";
  t.Key(VK_ESCAPE);
}

}  // namespace
