// Windows and the message queue: posting from workers, timers on the
// injectable clock, hooks, focus order and destruction.
#include <atomic>
#include <thread>

#include "harness.h"

namespace {

// Set by SetUp and cleared by TearDown, so it is null outside a WindowQueue test. The window
// procedure is a plain function and has no other way to reach the fixture's log.
std::vector<std::string>* g_log = nullptr;

// Turns chosen messages into short lines, so that a test can compare the whole log and so check
// order as well as content. The number is the control id, or wParam for WM_TIMER and WM_APP.
// WM_KILLFOCUS also records who has the focus at that moment. Logged or not, the message goes on
// to DefWindowProcW.
LRESULT logging_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_log) {
    switch (msg) {
      case WM_KILLFOCUS:
        g_log->push_back("kill " + std::to_string(GetDlgCtrlID(h)) + " focus=" + std::to_string(GetDlgCtrlID(GetFocus())));
        break;
      case WM_SETFOCUS: g_log->push_back("set " + std::to_string(GetDlgCtrlID(h))); break;
      case WM_TIMER: g_log->push_back("timer " + std::to_string(wParam)); break;
      case WM_DESTROY: g_log->push_back("destroy " + std::to_string(GetDlgCtrlID(h))); break;
      case WM_NCDESTROY: g_log->push_back("ncdestroy " + std::to_string(GetDlgCtrlID(h))); break;
      case WM_APP: g_log->push_back("app " + std::to_string(wParam)); break;
    }
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// Each test gets a top-level window, logged as 0, with two children side by side: a with id 1 and
// b with id 2.
struct WindowQueue : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    // Must come before the windows are made, and tests clear the log themselves just before the
    // step they measure.
    g_log = &log;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = u"PelTestWindow";
    // The result is not checked: when tests share a process, an earlier one may have registered
    // the same class with the same procedure.
    RegisterClassExW(&wc);
    top = CreateWindowExW(0, u"PelTestWindow", u"top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The class name is in lower case here to show that lookup ignores case.
    a = CreateWindowExW(0, u"peltestwindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                        reinterpret_cast<HMENU>(1), nullptr, nullptr);
    b = CreateWindowExW(0, u"PelTestWindow", u"", WS_CHILD | WS_VISIBLE, 10, 0, 10, 10, top,
                        reinterpret_cast<HMENU>(2), nullptr, nullptr);
  }
  void TearDown() override {
    // A test may have destroyed top already. Destroying it takes a and b along, while g_log still
    // points at a living log.
    if (IsWindow(top)) DestroyWindow(top);
    g_log = nullptr;
  }
  std::vector<std::string> log;
  HWND top = nullptr, a = nullptr, b = nullptr;
};

TEST_F(WindowQueue, KillFocusSeesTheNewFocus) {
  SetFocus(a);
  log.clear();
  EXPECT_EQ(SetFocus(b), a);
  // "focus=2" shows that GetFocus already names b while a is still handling WM_KILLFOCUS.
  EXPECT_EQ(log, (std::vector<std::string>{"kill 1 focus=2", "set 2"}));
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(WindowQueue, WorkersPostInOrder) {
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> workers;
  for (int k = 0; k < kThreads; ++k)
    workers.emplace_back([this, k] {
      // The value carries worker and index: worker 3's last post is 3199. This needs kEach to stay
      // at 1000 or below.
      for (int i = 0; i < kEach; ++i) PostMessageW(a, WM_APP, static_cast<WPARAM>(k * 1000 + i), 0);
    });
  // All workers finish before the pump, so one pel_pump must deliver all 800 posts.
  for (auto& w : workers) w.join();
  log.clear();
  pel_pump();
  ASSERT_EQ(log.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> last(kThreads, -1);
  // "app 3199" splits into worker 3 and index 199. Only the order within one worker is checked,
  // since the workers may interleave freely; starting from -1 lets index 0 pass.
  for (const auto& l : log) {
    int v = std::stoi(l.substr(4));
    EXPECT_GT(v % 1000, last[v / 1000]);
    last[v / 1000] = v % 1000;
  }
  // A dead window takes no posts.
  HWND gone = CreateWindowExW(0, u"PelTestWindow", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_FALSE(PostMessageW(gone, WM_APP, 0, 0));
}

TEST_F(WindowQueue, SendFromAWorkerRunsOnTheWindowsThread) {
  std::atomic<LRESULT> answer{0};
  // The send blocks until this thread handles it, which happens inside the PeekMessageW loop
  // below; joining first would deadlock. The window's text is empty, so the length is 0, and the
  // added 100 tells an answer from the initial 0.
  std::thread worker([&] { answer = SendMessageW(a, WM_GETTEXTLENGTH, 0, 0) + 100; });
  MSG m;
  while (answer.load() == 0) PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  worker.join();
  EXPECT_EQ(answer.load(), 100);
}

TEST_F(WindowQueue, TimersFollowTheInjectableClock) {
  EXPECT_EQ(SetTimer(a, 5, 100, nullptr), 5u);
  EXPECT_EQ(SetTimer(b, 6, 250, nullptr), 6u);
  log.clear();
  // One millisecond short of the first timer's period; the next Sleep(1) reaches exactly 100.
  Sleep(99);
  pel_pump();
  EXPECT_TRUE(log.empty());
  Sleep(1);
  pel_pump();
  EXPECT_EQ(log, (std::vector<std::string>{"timer 5"}));
  log.clear();
  Sleep(150);
  pel_pump();
  // Due at 200 and 250; a late timer fires once, not once per period missed.
  EXPECT_EQ(log, (std::vector<std::string>{"timer 5", "timer 6"}));
  // A timer without a window calls its procedure.
  static int calls;
  calls = 0;  // each run of the test counts afresh
  // With no window, the id passed in is not used and the returned one is needed for KillTimer. The
  // counter is static because a lambda without captures can reach nothing local.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  EXPECT_NE(id, 0u);
  Sleep(10);
  pel_pump();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
  log.clear();
  EXPECT_TRUE(KillTimer(a, 5));
  EXPECT_FALSE(KillTimer(a, 5));
  log.clear();
  // Goes past four periods of timer 6 and still expects one line; timer 5 is gone.
  Sleep(1000);
  pel_pump();
  EXPECT_EQ(log, (std::vector<std::string>{"timer 6"}));
}

TEST_F(WindowQueue, DestroyOrderAndHooks) {
  static std::vector<std::string>* cbt = nullptr;
  std::vector<std::string> seen;
  // The hook has no captures either, so it reaches this run's vector through a static pointer, set
  // before the hook is installed.
  cbt = &seen;
  HHOOK hook = SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == HCBT_DESTROYWND) cbt->push_back("cbt destroy " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))));
        return CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, 0);
  log.clear();
  DestroyWindow(top);
  UnhookWindowsHookEx(hook);
  // The hook hears only of the window given to DestroyWindow, not of the children that go with it.
  EXPECT_EQ(seen, (std::vector<std::string>{"cbt destroy 0"}));
  // WM_DESTROY runs from parent to children, WM_NCDESTROY from children to parent, so top is the
  // last to go.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy 0", "destroy 1", "destroy 2", "ncdestroy 1", "ncdestroy 2",
                                           "ncdestroy 0"}));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowQueue, SetParentMovesAChildAndItsDestructionFollows) {
  HWND c = CreateWindowExW(0, u"PelTestWindow", u"", WS_CHILD | WS_VISIBLE, 3, 4, 5, 5, a, reinterpret_cast<HMENU>(3),
                           nullptr, nullptr);
  EXPECT_EQ(SetParent(c, b), a);
  EXPECT_EQ(GetParent(c), b);
  EXPECT_EQ(GetDlgItem(b, 3), c);
  EXPECT_EQ(GetDlgItem(a, 3), nullptr);
  RECT r{};
  GetWindowRect(c, &r);
  // The child keeps its position 3,4 relative to its parent. b starts at x = 10, so the left edge
  // on screen is 10 + 3 = 13.
  EXPECT_EQ(r.left, 13) << "the same numbers, now in b's client area";
  EXPECT_EQ(SetParent(b, c), nullptr) << "never under its own descendant";
  EXPECT_EQ(SetParent(top, a), nullptr) << "a top-level window stays one";
  log.clear();
  // The child now dies with b, its new parent, and a logs nothing.
  DestroyWindow(b);
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(log, (std::vector<std::string>{"destroy 2", "destroy 3", "ncdestroy 3", "ncdestroy 2"}));
}

// A pop-up shown by SetWindowPos with SWP_NOACTIVATE (a tip, a dropped list)
// leaves the active window and the focus where they were.
TEST_F(WindowQueue, ShowingWithoutActivationKeepsTheFocus) {
  ShowWindow(top, SW_SHOW);
  SetFocus(a);
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, u"PelTestWindow", u"", WS_POPUP, 0, 0, 20, 20, top, nullptr, nullptr,
                             nullptr);
  SetWindowPos(tip, HWND_TOPMOST, 5, 5, 20, 20, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), a);
  // Hidden first, so that the next call really shows it again, this time without SWP_NOACTIVATE.
  SetWindowPos(tip, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
  SetWindowPos(tip, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  EXPECT_EQ(GetActiveWindow(), tip) << "without the flag it is activated";
  DestroyWindow(tip);
}

TEST_F(WindowQueue, WindowLongsAndText) {
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_ID), 1);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_TRUE(IsChild(top, a));
  SetWindowLongPtrW(a, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_USERDATA), 1234);
  // The class asks for no extra window bytes, so offset 64 is out of range. Zero is also a valid
  // stored value, so the last error is what tells the failure.
  EXPECT_EQ(GetWindowLongPtrW(a, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  SetWindowTextW(top, u"Caption");
  WCHAR buf[4];
  // Four units hold three characters and the terminator, and the result counts only the
  // characters.
  EXPECT_EQ(GetWindowTextW(top, buf, 4), 3);
  EXPECT_EQ(std::u16string(buf), u"Cap");
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // A handle that belongs to no window gives 0, which a handled message may also return; again the
  // last error tells them apart.
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x5), WM_NULL, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
