// The dropped list of a combo box is a pop-up window of its own: placed on
// the screen by the combo, free of the dialog's edges, shown as a frame of its
// own and closed by a press outside it.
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
  EXPECT_FALSE(IsWindow(d.list));
  EXPECT_EQ(frames.count(d.list), 0u) << "the presenter still shows the closed list";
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
  EXPECT_FALSE(IsWindow(d.list));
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

}  // namespace
