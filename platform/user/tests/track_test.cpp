// TrackMouseEvent: hover and leave sequences on the platform's clock, one
// message of each kind per request, cancel and query, and the messages in
// Windows' order around them.
#include <functional>

#include "harness.h"

namespace {

// Plays pointer movements on a fake clock against a small window tree and compares the messages
// that arrive with an expected list. track_proc serves every window here and writes hover, leave
// and, on request, move messages as short strings through g_log. SetUp points g_log at the
// fixture's own vector and TearDown clears it, so traffic outside a test goes unrecorded. Steps
// move the pointer with Hover and Leave and the clock with Advance, and mark() puts a bar in the
// log to show on which side of a moment a message fell.
std::vector<std::string>* g_log = nullptr;
// Set by the one test that checks moves; TearDown resets it, so the other expected lists need hold
// only hovers and leaves.
bool g_all = false;  // log moves too

LRESULT track_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_log) {
    const std::string id = std::to_string(GetDlgCtrlID(h));
    const std::string at = std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam));
    // wParam holds the MK_ flags of the held buttons and keys, so a plain hover at (10, 10) over
    // child 1 reads "1 hover 10,10 keys 0".
    if (msg == WM_MOUSEHOVER) g_log->push_back(id + " hover " + at + " keys " + std::to_string(wParam));
    if (msg == WM_MOUSELEAVE) g_log->push_back(id + " leave");
    if (g_all && msg == WM_MOUSEMOVE) g_log->push_back(id + " move " + at);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// A mark in the log: what came before it came before this moment.
void mark() { g_log->push_back("|"); }

// Flags given to TME_CANCEL name what to cancel. The ASSERT returns only from this helper; the
// calling test goes on, marked as failed.
void track(HWND h, DWORD flags, DWORD time = HOVER_DEFAULT) {
  TRACKMOUSEEVENT t{sizeof t, flags, h, time};
  ASSERT_TRUE(TrackMouseEvent(&t));
}

// A top-level window (id 0) with children 1 at (0, 0) and 2 at (100, 0), each 50 x 50.
struct Track : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = track_proc;
    wc.lpszClassName = u"PelTrackTest";
    // The result is not checked: the class outlives each test, so registering it again in the same
    // process fails and the first registration serves.
    RegisterClassExW(&wc);
    top = CreateWindowExW(0, u"PelTrackTest", u"", WS_POPUP | WS_VISIBLE, 30, 20, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
    // Child i starts at x = (i - 1) * 100, which leaves the strip from 50 to 100 as the parent's
    // own area.
    for (int i : {1, 2})
      kids[i] = CreateWindowExW(0, u"PelTrackTest", u"", WS_CHILD | WS_VISIBLE, (i - 1) * 100, 0, 50, 50, top,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(i)), nullptr, nullptr);
    // With the parent at index 0, an index into kids is also the id that track_proc logs.
    kids[0] = top;
    // Buttons an earlier test left held come up first.
    for (UINT up : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP}) pel_input_mouse(top, up, 150, 80);
    // Pumped before g_log is set, so messages from creation and from the button releases stay out
    // of the log.
    pel_pump();
    g_log = &log;
  }
  void TearDown() override {
    if (IsWindow(top)) DestroyWindow(top);
    pel_pump();
    // The log dies with the fixture; a pointer left set would make track_proc write into a
    // destroyed vector.
    g_log = nullptr;
    g_all = false;
  }
  std::vector<std::string> log;
  HWND top = nullptr;
  HWND kids[3] = {};
};

TEST_F(Track, HoverAndLeaveSequences) {
  using peltest::Advance;
  using peltest::Hover;
  using peltest::Leave;
  // The list in want is the whole log, so an extra message fails a case as surely as a missing
  // one.
  struct Case {
    const char* what;
    std::function<void(HWND* k)> steps;
    std::vector<std::string> want;
  } cases[] = {
      {"the default hover time is 400 ms, once per request",
       [](HWND* k) {
         Hover(k[1], {10, 10});
         track(k[1], TME_HOVER);
         // Nothing may come at 399 ms; the next millisecond brings the hover, and another 1000 ms
         // bring no second one.
         Advance(399);
         mark();
         Advance(1);
         Advance(1000);
       },
       {"|", "1 hover 10,10 keys 0"}},
      {"a given time; small moves keep the rest going",
       [](HWND* k) {
         Hover(k[1], {10, 10});
         track(k[1], TME_HOVER, 100);
         Advance(60);
         // A move of two pixels does not restart the count: 60 + 39 = 99 ms is too early and 100
         // is due. The hover reports the latest point, not the first.
         Hover(k[1], {12, 8});
         Advance(39);
         mark();
         Advance(1);
       },
       {"|", "1 hover 12,8 keys 0"}},
      {"a move out of the hover rectangle starts the rest again",
       [](HWND* k) {
         Hover(k[1], {10, 10});
         track(k[1], TME_HOVER, 100);
         Advance(60);
         // Ten pixels is outside the hover rectangle, so the 100 ms count from here: at 159 ms
         // after the request the hover is still not due.
         Hover(k[1], {20, 20});
         Advance(99);
         mark();
         Advance(1);
       },
       {"|", "1 hover 20,20 keys 0"}},
      {"leaving for a sibling: one leave, and no hover after it",
       [](HWND* k) {
         Hover(k[1], {10, 10});
         track(k[1], TME_HOVER | TME_LEAVE, 100);
         // The first move to the sibling uses up the request. Coming back to child 1 does not
         // renew it, so the second departure is silent.
         Hover(k[2], {10, 10});
         Hover(k[1], {10, 10});
         Hover(k[2], {10, 10});
         Advance(500);
       },
       {"1 leave"}},
      {"leaving the window for the desktop",
       [](HWND* k) {
         Hover(k[2], {5, 5});
         track(k[2], TME_LEAVE);
         Leave(k[2]);
         Leave(k[2]);
       },
       {"2 leave"}},
      {"the parent's own area is another window",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         track(k[1], TME_LEAVE);
         // (75, 75) lies in neither 50 x 50 child, so the pointer is over the parent itself.
         Hover(k[0], {75, 75});
       },
       {"1 leave"}},
      {"asked while the pointer is elsewhere: the leave comes at once",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         // The pointer is over child 1 while child 2 asks. The leave arrives with the next pump,
         // and the 100 ms after the mark show that the hover was dropped too.
         track(k[2], TME_LEAVE | TME_HOVER, 10);
         pel_pump();
         mark();
         Advance(100);
       },
       {"2 leave", "|"}},
      {"hover and leave both, the hover first",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         track(k[1], TME_LEAVE | TME_HOVER, 50);
         // The hover ends only its own half of the request; the leave stays armed until the
         // pointer goes.
         Advance(50);
         mark();
         Leave(k[1]);
       },
       {"1 hover 5,5 keys 0", "|", "1 leave"}},
      {"cancelled hover: the leave still comes",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         track(k[1], TME_LEAVE | TME_HOVER, 50);
         // Only the flag named beside TME_CANCEL is dropped.
         track(k[1], TME_CANCEL | TME_HOVER);
         Advance(100);
         Leave(k[1]);
       },
       {"1 leave"}},
      {"cancelled leave: nothing",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         track(k[1], TME_LEAVE);
         track(k[1], TME_CANCEL | TME_LEAVE);
         Leave(k[1]);
       },
       {}},
      {"asked again after the hover: another one",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         track(k[1], TME_HOVER, 20);
         Advance(20);
         Advance(100);
         mark();
         // The pointer has not moved since the first hover; a new request alone starts a new
         // count.
         track(k[1], TME_HOVER, 20);
         Advance(20);
       },
       {"1 hover 5,5 keys 0", "|", "1 hover 5,5 keys 0"}},
      {"SetCursorPos onto the sibling: a move there, a leave here",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         track(k[1], TME_LEAVE);
         mark();
         // Screen coordinates: the parent stands at (30, 20) and child 2 starts 100 to its right,
         // so this is (7, 9) in child 2 and (137, 29) on screen. The move it causes is not logged,
         // since g_all is false.
         SetCursorPos(30 + 100 + 7, 20 + 9);
         pel_pump();
         POINT p{};
         GetCursorPos(&p);
         g_log->push_back(std::to_string(p.x) + "," + std::to_string(p.y));
       },
       {"|", "1 leave", "137,29"}},
      {"the hover carries the held buttons",
       [](HWND* k) {
         Hover(k[1], {5, 5});
         peltest::pointer_input(k[1], WM_LBUTTONDOWN, {5, 5});
         pel_pump();
         track(k[1], TME_HOVER, 20);
         Advance(20);
         // Released again so that the next case starts with no button held; the "keys 1" expected
         // below is MK_LBUTTON.
         peltest::pointer_input(k[1], WM_LBUTTONUP, {5, 5});
         pel_pump();
       },
       {"1 hover 5,5 keys 1"}},
  };
  for (const Case& c : cases) {
    // The cases share one set of windows. Taking the pointer away and letting a second pass
    // flushes late messages before the log is cleared.
    peltest::Leave(top);
    Advance(1000);
    log.clear();
    c.steps(kids);
    EXPECT_EQ(log, c.want) << c.what;
    // Drops whatever a case left armed; only these two windows are ever tracked.
    track(kids[1], TME_CANCEL | TME_HOVER | TME_LEAVE);
    track(kids[2], TME_CANCEL | TME_HOVER | TME_LEAVE);
  }
}

TEST_F(Track, QueryCancelAndBadRequests) {
  peltest::Hover(kids[2], {5, 5});
  track(kids[2], TME_HOVER | TME_LEAVE, 250);
  TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.dwFlags, TME_HOVER | TME_LEAVE);
  EXPECT_EQ(q.hwndTrack, kids[2]);
  EXPECT_EQ(q.dwHoverTime, 250u);
  track(kids[2], TME_CANCEL | TME_HOVER | TME_LEAVE);
  // The query wrote its answer into q, so it is built afresh; otherwise old values could pass for
  // a new answer.
  q = TRACKMOUSEEVENT{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.dwFlags, 0u);
  EXPECT_EQ(q.hwndTrack, nullptr);
  // In turn: a size one byte short, a handle that names no window, and a flag bit that is none of
  // the TME_ values.
  const struct {
    DWORD size, flags;
    HWND window;
  } bad[] = {{sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, kids[1]},
             {sizeof(TRACKMOUSEEVENT), TME_LEAVE, reinterpret_cast<HWND>(0x7777)},
             {sizeof(TRACKMOUSEEVENT), TME_LEAVE | 0x100, kids[1]}};
  for (const auto& b : bad) {
    TRACKMOUSEEVENT t{b.size, b.flags, b.window, 0};
    EXPECT_FALSE(TrackMouseEvent(&t)) << b.flags;
  }
  EXPECT_FALSE(TrackMouseEvent(nullptr));
  // A tracked window that goes away leaves nothing behind.
  peltest::Hover(kids[1], {5, 5});
  track(kids[1], TME_LEAVE | TME_HOVER, 10);
  DestroyWindow(kids[1]);
  // Well past the 10 ms hover. The empty log at the end also covers the first half of the test,
  // where the request was cancelled before any time passed.
  peltest::Advance(100);
  peltest::Hover(kids[2], {5, 5});
  EXPECT_TRUE(log.empty());
}

// The messages in Windows' order: the move that entered the window, the
// hover the rest gives, then the leave after the move onto the sibling.
TEST_F(Track, MessagesComeInWindowsOrder) {
  // Set before the first Hover, so that the move entering child 1 is logged.
  g_all = true;
  peltest::Hover(kids[1], {10, 10});
  track(kids[1], TME_HOVER | TME_LEAVE, 30);
  peltest::Advance(30);
  peltest::Hover(kids[2], {1, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"1 move 10,10", "1 hover 10,10 keys 0", "1 leave", "2 move 1,2"}));
}

TEST(KeyState, AsyncStateIsTheInputsNow) {
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);
  // GetKeyState answers as of the message handled; the async state at once.
  pel_input_key(VK_SPACE, true);
  // The high bit of the returned SHORT means the key is down, which makes the value negative.
  EXPECT_LT(GetAsyncKeyState(VK_SPACE), 0);
  pel_input_key(VK_SPACE, false);
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
  // Codes outside the key table, below and above it, read as not pressed.
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(300), 0);
  // Drains the queued key messages so that no later test receives them.
  pel_pump();
}

}  // namespace
