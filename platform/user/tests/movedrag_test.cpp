// Top-level windows as the wizard's pages use them: caption drags on a
// borderless window, iconifying, keeping above, and the screen's size.
#include <algorithm>

#include "harness.h"
#include "recording_presenter.h"

namespace {

// Set only from the end of SetUp to the start of TearDown, so the messages of creating and
// destroying the page stay out of the log.
std::vector<std::string>* g_log = nullptr;
// While it is set, page_proc no longer turns the top band into a caption, so a press there arrives
// as a client press too.
bool g_postDrag = false;  // the program's own way: a press posts WM_NCLBUTTONDOWN

// An empty name means the message is not logged; page_proc relies on that to skip everything the
// tests do not compare.
std::string message_name(UINT msg) {
  switch (msg) {
    case WM_NCHITTEST: return "WM_NCHITTEST";
    case WM_NCLBUTTONDOWN: return "WM_NCLBUTTONDOWN";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_ENTERSIZEMOVE: return "WM_ENTERSIZEMOVE";
    case WM_EXITSIZEMOVE: return "WM_EXITSIZEMOVE";
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
  }
  return "";
}

// Borderless: the band 30 pixels high at the top answers HTCAPTION.
LRESULT page_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string n = message_name(msg);
  if (msg == WM_NCHITTEST) {
    // The default answer comes first, so only points it calls client area can become caption.
    LRESULT r = DefWindowProcW(h, msg, wParam, lParam);
    RECT w;
    GetWindowRect(h, &w);
    // The hit test carries screen coordinates, hence the subtraction: with the window's top at 80,
    // a y of 90 is 10 into the band and a y of 180 is 100, outside it.
    if (r == HTCLIENT && !g_postDrag && GET_Y_LPARAM(lParam) - w.top < 30) r = HTCAPTION;
    if (g_log) g_log->push_back(n + " " + std::to_string(r));
    return r;
  }
  if (msg == WM_NCLBUTTONDOWN || msg == WM_SYSCOMMAND || msg == WM_SIZE) n += " " + std::to_string(wParam);
  // The signed macros keep negative positions negative in the log.
  if (msg == WM_MOVE || msg == WM_SIZE)
    n += " " + std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam));
  // Logged before the message is handled, so whatever the default procedure sends in turn follows
  // its cause, as WM_ENTERSIZEMOVE follows WM_SYSCOMMAND.
  if (g_log && !n.empty()) g_log->push_back(n);
  if (msg == WM_LBUTTONDOWN && g_postDrag) {
    // Posted, not sent: the press handler returns first and the drag starts only once the queue is
    // served, by which time the button may be up again.
    PostMessageW(h, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
    return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

struct Pages : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    presenter = new peltest::RecordingPresenter;
    // The presenter writes into the fixture's own vector, so TearDown must take it out of use
    // before the fixture goes.
    presenter->log = &told;
    pel_set_presenter(presenter);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = page_proc;
    wc.lpszClassName = u"PelPageTest";
    RegisterClassExW(&wc);
    // The tests' expected numbers rest on this place and size: left 100, top 80, 300 by 200.
    page = CreateWindowExW(0, u"PelPageTest", u"", WS_POPUP | WS_VISIBLE, 100, 80, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
    // Drains what creation left in the queue before the log is attached.
    pel_pump();
    g_log = &log;
  }
  void TearDown() override {
    g_log = nullptr;
    g_postDrag = false;
    if (IsWindow(page)) DestroyWindow(page);
    pel_pump();
    pel_set_presenter(nullptr);
  }
  // What page_proc received goes to log, what the presenter was told goes to told.
  std::vector<std::string> log, told;
  peltest::RecordingPresenter* presenter = nullptr;
  HWND page = nullptr;
};

TEST_F(Pages, CaptionDragsMoveTheWindowByTheDragsDistance) {
  const struct {
    const char* what;
    bool posted;
    POINT from, to;
    POINT moved;  // how far the window goes
  } cases[] = {
      {"right and down on the caption band", false, {20, 10}, {80, 50}, {60, 40}},
      {"left and up", false, {150, 5}, {120, -15}, {-30, -20}},
      {"a press on the client area moves nothing", false, {20, 100}, {80, 150}, {0, 0}},
      {"the program posts WM_NCLBUTTONDOWN from its press", true, {50, 120}, {10, 200}, {-40, 80}},
  };
  // The window is not put back between cases, so each one measures its move from where the last
  // left it.
  for (const auto& c : cases) {
    g_postDrag = c.posted;
    RECT before, after;
    GetWindowRect(page, &before);
    // Leaves only this drag's reports for the checks on told below.
    told.clear();
    peltest::Drag(page, c.from, c.to);
    GetWindowRect(page, &after);
    EXPECT_EQ(after.left - before.left, c.moved.x) << c.what;
    EXPECT_EQ(after.top - before.top, c.moved.y) << c.what;
    EXPECT_EQ(after.right - after.left, 300) << c.what;
    if (c.moved.x || c.moved.y)
      EXPECT_EQ(told.back(), "moved " + std::to_string(after.left) + "," + std::to_string(after.top)) << c.what;
    else
      EXPECT_TRUE(told.empty()) << c.what;
    // Longer than Windows' usual double-click time of 500 ms, so the next press counts as a fresh
    // one.
    Sleep(1000);
  }
}

// Windows' order: the hit test, the non-client press, SC_MOVE (0xF012 with
// HTCAPTION), the move loop's bracket around each move, nothing for the release.
TEST_F(Pages, ADragsMessagesInWindowsOrder) {
  // Two steps cover 20 by 10 pixels, 10 by 5 each: the window goes from 100,80 to 110,85 and then
  // 120,90.
  peltest::Drag(page, {10, 10}, {30, 20}, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"WM_NCHITTEST 2", "WM_NCLBUTTONDOWN 2", "WM_SYSCOMMAND 61458",
                                           "WM_ENTERSIZEMOVE", "WM_MOVE 110,85", "WM_MOVE 120,90",
                                           "WM_EXITSIZEMOVE"}));
  // A release already past when the posted press is handled starts no drag.
  log.clear();
  g_postDrag = true;
  Sleep(1000);
  // Press and release both go in before the pump, so the button is up when the posted caption
  // press is handled.
  peltest::pointer_input(page, WM_LBUTTONDOWN, {50, 150});
  peltest::pointer_input(page, WM_LBUTTONUP, {50, 150});
  pel_pump();
  // A drag still running would follow this 40 pixel move and take the left edge from 120 to 160.
  peltest::Hover(page, {90, 150});
  RECT r;
  GetWindowRect(page, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(std::count(log.begin(), log.end(), "WM_ENTERSIZEMOVE"), 0);
}

TEST_F(Pages, MinimizeAndRestore) {
  ShowWindow(page, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(page));
  // Iconifying does not clear the visible style, so the window still counts as visible.
  EXPECT_TRUE(IsWindowVisible(page));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(page, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  ShowWindow(page, SW_MINIMIZE);  // once only
  ShowWindow(page, SW_RESTORE);
  EXPECT_FALSE(IsIconic(page));
  // SC_MINIMIZE is 0xF020, the 61472 in the log; the default procedure then minimizes, so WM_SIZE
  // comes after it.
  SendMessageW(page, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(page));
  ShowWindow(page, SW_SHOWNORMAL);
  EXPECT_FALSE(IsIconic(page));
  // WM_SIZE 1 is SIZE_MINIMIZED with an empty client area, WM_SIZE 0 is SIZE_RESTORED with the old
  // 300 by 200. The second SW_MINIMIZE adds no entry here or in told.
  EXPECT_EQ(log, (std::vector<std::string>{"WM_SIZE 1 0,0", "WM_SIZE 0 300,200", "WM_SYSCOMMAND 61472",
                                           "WM_SIZE 1 0,0", "WM_SIZE 0 300,200"}));
  EXPECT_EQ(told, (std::vector<std::string>{"minimize 1", "minimize 0", "minimize 1", "minimize 0"}));
  // An iconified window is no window at a screen point.
  ShowWindow(page, SW_MINIMIZE);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), nullptr);
}

TEST_F(Pages, TopmostWindowsStayAbove) {
  // Exactly the page's rectangle, so at the test point only the stacking order decides which
  // window is found.
  HWND other = CreateWindowExW(0, u"PelPageTest", u"", WS_POPUP | WS_VISIBLE, 100, 80, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  const POINT p{150, 150};
  EXPECT_EQ(WindowFromPoint(p), other) << "the later window lies above";
  SetWindowPos(page, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongPtrW(page, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(WindowFromPoint(p), page);
  SetActiveWindow(other);  // activation raises, but not above a topmost window
  EXPECT_EQ(WindowFromPoint(p), page);
  SetWindowPos(page, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // told once
  // The wizard's way to bring a page to the front: topmost, then not.
  SetWindowPos(page, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(GetWindowLongPtrW(page, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(WindowFromPoint(p), page) << "it stays at the top of the others";
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(p), other);
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(p), page);
  // Only changes of the topmost state reach the presenter here: repeating HWND_TOPMOST, activating
  // and restacking add nothing.
  EXPECT_EQ(told, (std::vector<std::string>{"keep_above 1", "keep_above 0"}));
  // TearDown destroys only the page, so this window has to go here.
  DestroyWindow(other);
}

TEST_F(Pages, TheScreenIsThePresentersOrTheHeadlessOne) {
  // The order must match the columns of want below.
  const int metrics[] = {SM_CXSCREEN, SM_CYSCREEN, SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN, SM_CXVIRTUALSCREEN,
                         SM_CYVIRTUALSCREEN};
  const struct {
    bool tells;
    RECT screen;
    // Sizes are differences of the edges: -100 to 924 is 1024 wide and 20 to 620 is 600 high. The
    // origin shows only in the virtual screen's metrics.
    int want[6];
  } cases[] = {
      {false, {}, {1280, 800, 0, 0, 1280, 800}},
      {true, {0, 0, 1920, 1080}, {1920, 1080, 0, 0, 1920, 1080}},
      {true, {-100, 20, 924, 620}, {1024, 600, -100, 20, 1024, 600}},
      {true, {0, 0, 0, 0}, {1280, 800, 0, 0, 1280, 800}},  // an empty answer is no answer
  };
  for (const auto& c : cases) {
    // Changed under a presenter already in use, so the metrics must follow its current answer and
    // not one kept from an earlier case.
    presenter->hasScreen = c.tells;
    presenter->screenRect = c.screen;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetSystemMetrics(metrics[i]), c.want[i]) << c.screen.right << " " << i;
  }
}

}  // namespace
