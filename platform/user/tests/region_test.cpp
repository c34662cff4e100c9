// Window regions: who owns the region, hit tests that follow it (the window
// below gets the point), pixels outside it, and the shape the presenter hears.
#include "harness.h"
#include "recording_presenter.h"

namespace {

std::vector<std::string>* g_log = nullptr;

LRESULT logging_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_log && msg == WM_LBUTTONDOWN) {
    WCHAR text[32] = {};
    GetWindowTextW(h, text, 32);
    std::string name;
    pel::utf16_to_utf8(text, name);
    g_log->push_back(name + " " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                     std::to_string(GET_Y_LPARAM(lParam)));
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// Paints its whole client area red.
LRESULT red_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

void register_class(const char16_t* name, WNDPROC proc, int color) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(color + 1));
  RegisterClassExW(&wc);
}

// A white window below, and over it a 100 x 60 window at (50, 40) cut to a
// round rectangle with 40 x 30 corners.
struct Regions : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    presenter = new peltest::RecordingPresenter;
    presenter->shapes = &shapes;
    pel_set_presenter(presenter);
    g_log = &log;
    register_class(u"PelRgnTest", logging_proc, COLOR_WINDOW);
    register_class(u"PelRgnRed", red_proc, COLOR_WINDOW);
    below = CreateWindowExW(0, u"PelRgnTest", u"below", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    shaped = CreateWindowExW(0, u"PelRgnTest", u"shaped", WS_POPUP | WS_VISIBLE, 50, 40, 100, 60, nullptr, nullptr,
                             nullptr, nullptr);
    region = CreateRoundRectRgn(0, 0, 100, 60, 40, 30);
    ASSERT_EQ(SetWindowRgn(shaped, region, TRUE), 1);
    pel_pump();
  }
  void TearDown() override {
    for (HWND h : {shaped, below})
      if (IsWindow(h)) DestroyWindow(h);
    pel_pump();
    g_log = nullptr;
    pel_set_presenter(nullptr);
  }
  std::vector<std::string> log;
  std::vector<peltest::RecordingPresenter::Shape> shapes;
  peltest::RecordingPresenter* presenter = nullptr;
  HWND below = nullptr, shaped = nullptr;
  HRGN region = nullptr;
};

TEST_F(Regions, HitTestsFollowTheRegionOnCornersAndEdges) {
  const struct {
    int x, y;  // in the shaped window's pixels
    bool inside;
    const char* where;
  } cases[] = {
      {0, 0, false, "top-left corner"},      {99, 0, false, "top-right corner"},
      {0, 59, false, "bottom-left corner"},  {99, 59, false, "bottom-right corner"},
      {50, 0, true, "top edge"},             {50, 59, true, "bottom edge"},
      {0, 30, true, "left edge"},            {99, 30, true, "right edge"},
      {4, 4, false, "inside the box, outside the arc"},
      {10, 10, true, "inside the arc"},      {100, 30, false, "right of the rectangle"},
  };
  for (const auto& c : cases) {
    // A press on the window below brings it to the top: the shaped one goes back up.
    SetActiveWindow(shaped);
    const POINT screen{50 + c.x, 40 + c.y};
    EXPECT_EQ(WindowFromPoint(screen), c.inside ? shaped : below) << c.where;
    EXPECT_EQ(SendMessageW(shaped, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), c.inside ? HTCLIENT : HTNOWHERE)
        << c.where;
    // A press the presenter hands to the shaped window goes where the point is.
    log.clear();
    pel_input_mouse(shaped, WM_LBUTTONDOWN, c.x, c.y);
    pel_input_mouse(shaped, WM_LBUTTONUP, c.x, c.y);
    pel_pump();
    const std::string want = c.inside ? "shaped " + std::to_string(c.x) + "," + std::to_string(c.y)
                                      : "below " + std::to_string(screen.x) + "," + std::to_string(screen.y);
    EXPECT_EQ(log, (std::vector<std::string>{want})) << c.where;
    Sleep(1000);  // no double clicks
  }
}

TEST_F(Regions, TheWindowOwnsItsRegion) {
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(shaped, copy), COMPLEXREGION);
  RECT box{};
  GetRgnBox(copy, &box);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{0, 0, 100, 60}));
  EXPECT_EQ(GetWindowRgn(below, copy), 0) << "a window without a region answers ERROR";
  // A second region replaces the first, which the system deletes.
  HRGN second = CreateRectRgn(10, 10, 90, 50);
  ASSERT_EQ(SetWindowRgn(shaped, second, FALSE), 1);
  EXPECT_EQ(GetRgnBox(region, &box), 0) << "the first region was not deleted";
  EXPECT_EQ(GetWindowRgn(shaped, copy), SIMPLEREGION);
  EXPECT_EQ(WindowFromPoint(POINT{55, 45}), below);
  // Null takes it away (and deletes it): the whole window is the window's again.
  ASSERT_EQ(SetWindowRgn(shaped, nullptr, FALSE), 1);
  EXPECT_EQ(GetRgnBox(second, &box), 0);
  EXPECT_EQ(GetWindowRgn(shaped, copy), 0);
  EXPECT_EQ(WindowFromPoint(POINT{50, 40}), shaped);
  // The window's end deletes the region it holds.
  HRGN third = CreateRectRgn(0, 0, 5, 5);
  SetWindowRgn(shaped, third, FALSE);
  DestroyWindow(shaped);
  EXPECT_EQ(GetRgnBox(third, &box), 0);
  EXPECT_EQ(SetWindowRgn(shaped, nullptr, FALSE), 0);
  DeleteObject(copy);
}

TEST_F(Regions, ThePresenterHearsTheShape) {
  ASSERT_FALSE(shapes.empty());
  EXPECT_EQ(shapes.back().window, shaped);
  // The rectangles cover exactly the region's pixels.
  HRGN probe = CreateRoundRectRgn(0, 0, 100, 60, 40, 30);
  std::vector<int> cover(100 * 60, 0);
  for (const RECT& r : shapes.back().rects)
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) ++cover[y * 100 + x];
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(cover[y * 100 + x], PtInRegion(probe, x, y) ? 1 : 0) << x << "," << y;
  DeleteObject(probe);
  SetWindowRgn(shaped, nullptr, TRUE);
  EXPECT_TRUE(shapes.back().rects.empty()) << "no region: the whole window";
  // A child's region is the layer's own business.
  const size_t before = shapes.size();
  HWND child = CreateWindowExW(0, u"PelRgnRed", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, below, nullptr, nullptr,
                               nullptr);
  SetWindowRgn(child, CreateRectRgn(0, 0, 5, 5), TRUE);
  EXPECT_EQ(shapes.size(), before);
}

TEST_F(Regions, PixelsOutsideTheRegionAreNotTheWindows) {
  // A red child cut to a round rectangle over the white window below.
  HWND child = CreateWindowExW(0, u"PelRgnRed", u"", WS_CHILD | WS_VISIBLE, 200, 100, 80, 80, below, nullptr, nullptr,
                               nullptr);
  HRGN round = CreateRoundRectRgn(0, 0, 80, 80, 40, 40);
  SetWindowRgn(child, round, TRUE);
  pel_pump();
  PelFrame below_frame, shaped_frame;
  ASSERT_TRUE(pel_render(below, below_frame));
  ASSERT_TRUE(pel_render(shaped, shaped_frame));
  const uint32_t white = 0xFFFFFF, red = 0xFF0000;
  HRGN probe = CreateRoundRectRgn(0, 0, 80, 80, 40, 40);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(below_frame.pixels[(100 + y) * 300 + 200 + x], PtInRegion(probe, x, y) ? red : white) << x << "," << y;
  DeleteObject(probe);
  // The shaped top level: its own colour inside, 0 outside.
  probe = CreateRoundRectRgn(0, 0, 100, 60, 40, 30);
  const uint32_t face = GetSysColor(COLOR_WINDOW);
  const uint32_t inside = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(shaped_frame.pixels[y * 100 + x], PtInRegion(probe, x, y) ? inside : 0u) << x << "," << y;
  DeleteObject(probe);
  // Clicks on the child's cut corner reach the window under it.
  log.clear();
  pel_input_mouse(below, WM_LBUTTONDOWN, 201, 101);
  pel_pump();
  EXPECT_EQ(log, (std::vector<std::string>{"below 201,101"}));
}

}  // namespace
