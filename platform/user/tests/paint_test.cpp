// Painting: update regions, what reaches the presenter, window DCs and the
// glyph cache.
#include "harness.h"
#include "platform/screentext.h"
#include "platform/wingdi.h"

namespace {

#include "data/testdlg.h"

// One WM_PAINT as the window procedure saw it. The rectangle is in the painted window's own client
// coordinates, so the child at 50,50 reports from 0,0.
struct Painted {
  int id;
  RECT rc;
};
// Both recorders point into the running test and are null otherwise. They must be cleared before
// the vectors they point to go away, because the procedure below may still run while windows are
// destroyed.
std::vector<Painted>* g_painted = nullptr;
std::vector<int>* g_erased = nullptr;

// Records and then behaves normally: WM_ERASEBKGND still falls through to DefWindowProcW.
// BeginPaint sends that message while WM_PAINT is being handled and clears the update region, so
// it has to be called even when nothing is recorded. The top window was created without an id and
// reports 0.
LRESULT painting_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND && g_erased) g_erased->push_back(GetDlgCtrlID(h));
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    if (g_painted) g_painted->push_back({GetDlgCtrlID(h), ps.rcPaint});
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// A presenter that keeps what it was handed.
class Keeping : public PelPresenter {
 public:
  // The vector belongs to the caller and must outlive the presenter. With parts false each frame
  // holds the whole window, so tests can index its pixels by window coordinates; with parts true a
  // frame may hold only the changed rectangles.
  Keeping(std::vector<PelFrame>* frames, bool parts) : frames_(frames), parts_(parts) {}
  void show(const PelFrame& f) override { frames_->push_back(f); }
  bool takes_parts() const override { return parts_; }
  bool wait_input(HWND) override { return false; }

 private:
  std::vector<PelFrame>* frames_;
  bool parts_;
};

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A 100 by 100 top window with a 20 by 20 child, id 7, that covers 50 to 69 in both directions.
struct PaintWindows : ::testing::Test {
  void SetUp() override {
    g_painted = &painted;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = painting_proc;
    wc.lpszClassName = u"PelPaintWindow";
    RegisterClassExW(&wc);
    pel_set_presenter(new Keeping(&frames, false));
    top = CreateWindowExW(0, u"PelPaintWindow", u"top", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                          nullptr, nullptr);
    child = CreateWindowExW(0, u"PelPaintWindow", u"", WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, top,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
    // Gets the first paints out of the way before the records are cleared, so a test sees only
    // what it caused itself.
    pel_flush_frames();
    painted.clear();
    frames.clear();
  }
  void TearDown() override {
    // A test may have destroyed the window already. The presenter is taken away here because it
    // writes into the frames member, which dies with the fixture.
    if (IsWindow(top)) DestroyWindow(top);
    pel_flush_frames();
    pel_set_presenter(nullptr);
    g_painted = nullptr;
  }
  std::vector<Painted> painted;
  std::vector<PelFrame> frames;
  HWND top = nullptr, child = nullptr;
};

// The update region is reported as its bounding box: 10,10,20,20 and 40,5,45,15 give 10,5,45,20. A
// rectangle over the child is also passed down in the child's coordinates: 45 to 60 in the parent
// is 0 to 10 in the child, and the parent paints first.
TEST_F(PaintWindows, InvalidateRectKeepsItsRectangle) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, RECT>> invalid;  // window id (0: top), rectangle (empty: whole)
    std::string expected;                       // "id:rcPaint " per WM_PAINT, in order
  } cases[] = {
      {"one rectangle", {{0, {10, 10, 30, 20}}}, "0:10,10,30,20 "},
      {"two accumulate", {{0, {10, 10, 20, 20}}, {0, {40, 5, 45, 15}}}, "0:10,5,45,20 "},
      {"over the child: both paint their share", {{0, {45, 45, 60, 60}}}, "0:45,45,60,60 7:0,0,10,10 "},
      {"cut to the client area", {{0, {90, 90, 150, 150}}}, "0:90,90,100,100 "},
      {"the whole window", {{0, {}}}, "0:0,0,100,100 7:0,0,20,20 "},
      {"the child alone", {{7, {2, 3, 5, 7}}}, "7:2,3,5,7 "},
  };
  for (const Case& c : cases) {
    painted.clear();
    for (auto& [id, r] : c.invalid) {
      HWND h = id ? GetDlgItem(top, id) : top;
      // An empty rectangle in the table becomes a null pointer, which invalidates the whole client
      // area.
      InvalidateRect(h, r.right > r.left ? &r : nullptr, TRUE);
    }
    pel_flush_frames();
    std::string got;
    for (const Painted& p : painted) got += std::to_string(p.id) + ":" + text(p.rc) + " ";
    EXPECT_EQ(got, c.expected) << c.what;
  }
  painted.clear();
  pel_flush_frames();
  EXPECT_TRUE(painted.empty()) << "nothing left to paint";
}

// A paint asked for without erasing sends no WM_ERASEBKGND; an erase asked
// of the window or of its parent, or the first paint, does.
TEST_F(PaintWindows, EraseOnlyWhereAsked) {
  std::vector<int> erased;
  g_erased = &erased;
  // A pending erase is sticky: a later call with FALSE does not cancel it. Erasing the parent also
  // erases a child that was itself invalidated without erasing, parent first.
  struct Case {
    const char* what;
    std::vector<std::pair<int, BOOL>> invalid;  // window id (0: top), erase
    std::vector<int> expected;                  // ids that heard WM_ERASEBKGND
  } cases[] = {
      {"the child without erasing", {{7, FALSE}}, {}},
      {"the child with erasing", {{7, TRUE}}, {7}},
      {"without, then with", {{7, FALSE}, {7, TRUE}}, {7}},
      {"with, then without", {{7, TRUE}, {7, FALSE}}, {7}},
      {"the parent erased over the child", {{7, FALSE}, {0, TRUE}}, {0, 7}},
  };
  for (const Case& c : cases) {
    erased.clear();
    for (auto& [id, erase] : c.invalid) InvalidateRect(id ? GetDlgItem(top, id) : top, nullptr, erase);
    pel_flush_frames();
    EXPECT_EQ(erased, c.expected) << c.what;
  }
  // A window painted for the first time erases.
  erased.clear();
  HWND fresh = CreateWindowExW(0, u"PelPaintWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                               reinterpret_cast<HMENU>(8), nullptr, nullptr);
  // Passes FALSE on purpose, so the erase expected below can come only from this being the
  // window's first paint.
  InvalidateRect(fresh, nullptr, FALSE);
  pel_flush_frames();
  EXPECT_EQ(erased, std::vector<int>{8});
  // TearDown resets only g_painted, and this pointer refers to a local vector.
  g_erased = nullptr;
}

TEST_F(PaintWindows, WindowDcDrawsOnTheWindowAtTheNextFlush) {
  const COLORREF red = RGB(255, 0, 0);
  // The drawing must reach the presenter in one frame whether the DC was released before the flush
  // or is still held during it.
  for (bool released : {true, false}) {
    InvalidateRect(top, nullptr, TRUE);
    pel_flush_frames();
    frames.clear();
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    HBRUSH b = CreateSolidBrush(red);
    HGDIOBJ old = SelectObject(dc, b);
    // Far wider than the child: the DC is clipped to it.
    PatBlt(dc, -30, -30, 100, 100, PATCOPY);
    // A brush must not be deleted while it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(b);
    if (released) {
      EXPECT_EQ(ReleaseDC(child, dc), 1);
    }
    pel_flush_frames();
    if (!released) {
      EXPECT_EQ(ReleaseDC(child, dc), 1);
    }
    ASSERT_EQ(frames.size(), 1u) << "released " << released;
    const PelFrame& f = frames.back();
    ASSERT_EQ(f.width, 100);
    auto at = [&](int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; };
    // The last red pixel is 69,69, and 70,69 and 60,70 lie one past the edge. Without clipping the
    // fill would start at 50 - 30 = 20, which the probe at 20,20 would catch.
    struct Probe {
      int x, y;
      bool red;
    } probes[] = {{50, 50, true}, {69, 69, true}, {60, 55, true}, {49, 50, false}, {70, 69, false},
                  {60, 70, false}, {20, 20, false}};
    // Frame pixels are 0xRRGGBB while a COLORREF keeps red in the low byte, so the red brush is
    // compared with 0xFF0000.
    for (const Probe& p : probes)
      EXPECT_EQ(at(p.x, p.y) == 0xFF0000u, p.red) << p.x << "," << p.y << " released " << released;
  }
}

// An owner-drawn static is drawn by its parent's WM_DRAWITEM, over the
// whole control, on every paint of the control.
RECT* g_drawn = nullptr;
// Notes the rectangle only if the item is a static whose id matches wParam, then fills it blue.
// Other messages go on to painting_proc.
LRESULT owner_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DRAWITEM && lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (g_drawn && item->CtlType == ODT_STATIC && item->CtlID == wParam) *g_drawn = item->rcItem;
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(item->hDC, &item->rcItem, b);
    DeleteObject(b);
    return TRUE;
  }
  return painting_proc(h, msg, wParam, lParam);
}

TEST_F(PaintWindows, OwnerDrawnStaticAsksItsParent) {
  // An impossible rectangle, so a WM_DRAWITEM that never came shows up in the comparison.
  RECT drawn{-1, -1, -1, -1};
  g_drawn = &drawn;
  // The parent's procedure is replaced before the static exists, so its first paint already asks
  // owner_proc.
  SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owner_proc));
  HWND swatch = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 10, 10, 8, 6, top,
                                reinterpret_cast<HMENU>(9), nullptr, nullptr);
  ASSERT_NE(swatch, nullptr);
  frames.clear();
  pel_flush_frames();
  g_drawn = nullptr;
  EXPECT_EQ(text(drawn), "0,0,8,6");
  ASSERT_FALSE(frames.empty());
  const PelFrame& f = frames.back();
  auto at = [&](int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; };
  // The swatch spans 10 to 17 across and 10 to 15 down, so these probe its first and last pixels
  // and the one just right of it.
  EXPECT_EQ(at(10, 10), 0x0000FFu);
  EXPECT_EQ(at(17, 15), 0x0000FFu);
  EXPECT_NE(at(18, 15), 0x0000FFu);
}

TEST(PaintDialog, AKeystrokeCopiesOnlyTheEdit) {
  peltest::Harness t;
  HWND d = t.Create(IDD_TEST, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; });
  ASSERT_NE(d, nullptr);
  HWND edit = t.Item(IDC_NAME);
  SetFocus(edit);
  // Painting caused by the focus change is finished before the snapshot, so the keystroke is the
  // only difference later.
  t.Pump();
  PelFrame before = t.Snapshot();
  std::vector<PelFrame> frames;
  pel_set_presenter(new Keeping(&frames, true));
  // A new presenter sees the window whole once, then only what changes.
  InvalidateRect(d, nullptr, TRUE);
  t.Pump();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].parts.empty());
  EXPECT_EQ(frames[0].pixels, before.pixels);
  frames.clear();
  t.Type(u"W");
  pel_set_presenter(nullptr);
  RECT e, dr;
  GetWindowRect(edit, &e);
  GetWindowRect(d, &dr);
  // Parts are measured from the window's top left corner, frame included, so the edit's screen
  // rectangle is shifted by the dialog's.
  RECT expected{e.left - dr.left, e.top - dr.top, e.right - dr.left, e.bottom - dr.top};
  ASSERT_EQ(frames.size(), 1u);
  const PelFrame& f = frames[0];
  ASSERT_EQ(f.parts.size(), 1u);
  EXPECT_EQ(text(f.parts[0]), text(expected));
  EXPECT_EQ(f.pixels.size(), static_cast<size_t>(expected.right - expected.left) * (expected.bottom - expected.top));
  // The old frame patched with the part is the whole new frame.
  PelFrame after = t.Snapshot();
  ASSERT_EQ(before.pixels.size(), after.pixels.size());
  // Without a visible change the patch comparison below would prove nothing.
  EXPECT_NE(before.pixels, after.pixels);
  // The part's pixels are packed row after row at the part's own width, so the source advances by
  // that width while the target row is found with the full window's width.
  const uint32_t* from = f.pixels.data();
  for (LONG y = expected.top; y < expected.bottom; ++y, from += expected.right - expected.left)
    std::copy(from, from + (expected.right - expected.left), before.pixels.begin() + y * before.width + expected.left);
  EXPECT_EQ(before.pixels, after.pixels);
}

TEST(PaintDialog, GlyphsAreRenderedOnce) {
  peltest::Harness t;
  HWND d = t.Create(IDD_TEST, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; });
  ASSERT_NE(d, nullptr);
  t.Snapshot();
  // The first snapshot may fill the cache. Only differences from these counts are tested, so
  // glyphs cached earlier do no harm, and the rise in hits shows that the second snapshot did draw
  // text.
  auto first = pel::screentext::cache_stats();
  t.Snapshot();
  auto second = pel::screentext::cache_stats();
  EXPECT_EQ(second.renders, first.renders) << "a second paint rendered glyphs again";
  EXPECT_GT(second.hits, first.hits);
}

}  // namespace
