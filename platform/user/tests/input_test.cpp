// Input from the presenters: what reaches which window, double clicks, the
// wheel, control characters, the clipboard and the wake-up of a presenter's
// own wait.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "all_dialog.h"
#include "harness.h"
#include "platform/winmem.h"

namespace {

std::vector<std::string>* g_log = nullptr;

std::string name_of(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_LBUTTONDBLCLK: return "ldbl";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_RBUTTONUP: return "rup";
    case WM_RBUTTONDBLCLK: return "rdbl";
    case WM_MBUTTONDOWN: return "mdown";
    case WM_MBUTTONUP: return "mup";
    case WM_MBUTTONDBLCLK: return "mdbl";
    case WM_MOUSEWHEEL: return "wheel";
    case WM_KEYDOWN: return "keydown";
    case WM_KEYUP: return "keyup";
    case WM_CHAR: return "char";
  }
  return "";
}

LRESULT input_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string n = name_of(msg);
  if (g_log && !n.empty()) {
    std::string line = std::to_string(GetDlgCtrlID(h)) + " " + n;
    if (msg == WM_MOUSEWHEEL) line += " " + std::to_string(static_cast<SHORT>(HIWORD(wParam)));
    else if (msg == WM_CHAR || msg == WM_KEYDOWN) line += " " + std::to_string(wParam);
    else line += " " + std::to_string(wParam);  // the MK_ flags
    g_log->push_back(line);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// A top-level window (id 0) with two children: 1 of a class that asks for
// double clicks, 2 of one that does not.
struct Input : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    g_log = &log;
    for (auto [name, style] : {std::pair{u"PelInputDbl", CS_DBLCLKS}, std::pair{u"PelInputPlain", 0u}}) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.style = style;
      wc.lpfnWndProc = input_proc;
      wc.lpszClassName = name;
      RegisterClassExW(&wc);
    }
    top = CreateWindowExW(0, u"PelInputPlain", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
    dbl = CreateWindowExW(0, u"PelInputDbl", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top,
                          reinterpret_cast<HMENU>(1), nullptr, nullptr);
    plain = CreateWindowExW(0, u"PelInputPlain", u"", WS_CHILD | WS_VISIBLE, 100, 0, 50, 50, top,
                            reinterpret_cast<HMENU>(2), nullptr, nullptr);
    Sleep(1000);  // no earlier press counts
  }
  void TearDown() override {
    if (IsWindow(top)) DestroyWindow(top);
    for (UINT vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) pel_input_key(vk, false);
    pel_pump();
    g_log = nullptr;
  }
  std::vector<std::string> log;
  HWND top = nullptr, dbl = nullptr, plain = nullptr;
};

TEST_F(Input, DisabledWindowsTakeNothing) {
  SetFocus(dbl);
  struct Case {
    const char* what;
    std::function<void()> send;
  } cases[] = {
      {"left button", [&] { pel_input_mouse(top, WM_LBUTTONDOWN, 10, 10); }},
      {"right button", [&] { pel_input_mouse(top, WM_RBUTTONDOWN, 110, 10); }},
      {"middle button", [&] { pel_input_mouse(top, WM_MBUTTONUP, 10, 10); }},
      {"the owner's own area", [&] { pel_input_mouse(top, WM_LBUTTONDOWN, 180, 80); }},
      {"wheel", [&] { pel_input_wheel(top, 10, 10, WHEEL_DELTA); }},
      {"key", [&] { pel_input_key('Q', true); }},
      {"text", [&] { pel_input_text(u"q"); }},
  };
  for (const Case& c : cases) {
    // Enabled, the input arrives: the case itself reaches a window.
    EnableWindow(top, TRUE);
    log.clear();
    c.send();
    pel_pump();
    EXPECT_EQ(log.size(), 1u) << c.what;
    EnableWindow(top, FALSE);
    log.clear();
    c.send();
    pel_pump();
    EXPECT_TRUE(log.empty()) << c.what << " reached " << (log.empty() ? "" : log[0]);
  }
  // A window the disabled one owns, as a modal dialog its owner, takes input.
  HWND owned = CreateWindowExW(0, u"PelInputPlain", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr,
                               nullptr);
  log.clear();
  pel_input_mouse(owned, WM_LBUTTONDOWN, 5, 5);
  pel_pump();
  EXPECT_EQ(log, (std::vector<std::string>{"0 ldown 1"}));
  DestroyWindow(owned);
  // A disabled child alone refuses too; its enabled sibling still takes clicks.
  EnableWindow(top, TRUE);
  EnableWindow(dbl, FALSE);
  log.clear();
  pel_input_mouse(top, WM_LBUTTONDOWN, 10, 10);
  pel_input_mouse(top, WM_LBUTTONDOWN, 110, 10);
  pel_pump();
  EXPECT_EQ(log, (std::vector<std::string>{"2 ldown 1"}));
}

TEST_F(Input, DoubleClicksWhereTheClassAsks) {
  struct Case {
    const char* what;
    UINT down;
    int x, dx;
    DWORD gap;
    std::string second;
  } cases[] = {
      {"quick twice", WM_LBUTTONDOWN, 10, 0, 200, "1 ldbl 1"},
      {"within the time", WM_LBUTTONDOWN, 10, 1, 500, "1 ldbl 1"},
      {"too slow", WM_LBUTTONDOWN, 10, 0, 501, "1 ldown 1"},
      {"moved too far", WM_LBUTTONDOWN, 10, 3, 100, "1 ldown 1"},
      {"class without CS_DBLCLKS", WM_LBUTTONDOWN, 110, 0, 100, "2 ldown 1"},
      {"right button", WM_RBUTTONDOWN, 10, 0, 100, "1 rdbl 2"},
      {"middle button", WM_MBUTTONDOWN, 10, 0, 100, "1 mdbl 16"},
  };
  for (const Case& c : cases) {
    Sleep(1000);
    log.clear();
    pel_input_mouse(top, c.down, c.x, 10);
    pel_pump();
    Sleep(c.gap);
    pel_input_mouse(top, c.down, c.x + c.dx, 10);
    pel_pump();
    ASSERT_EQ(log.size(), 2u) << c.what;
    EXPECT_EQ(log[1], c.second) << c.what;
  }
  // After a double click the next press starts again.
  Sleep(1000);
  log.clear();
  for (int i = 0; i < 3; ++i) pel_input_mouse(top, WM_LBUTTONDOWN, 10, 10);
  pel_pump();
  EXPECT_EQ(log, (std::vector<std::string>{"1 ldown 1", "1 ldbl 1", "1 ldown 1"}));
}

TEST_F(Input, WheelGoesToTheFocusAndOnUp) {
  SetFocus(plain);
  log.clear();
  pel_input_wheel(top, 10, 10, -2 * WHEEL_DELTA);
  pel_pump();
  // The child does not scroll: its default procedure hands the wheel up.
  EXPECT_EQ(log, (std::vector<std::string>{"2 wheel -240", "0 wheel -240"}));
}

TEST_F(Input, CtrlLettersArriveAsControlCharacters) {
  SetFocus(plain);
  struct Case {
    UINT vk;
    bool ctrl;
    int want;  // WM_CHAR code, -1: none
  } cases[] = {{'A', true, 0x01}, {'C', true, 0x03}, {'V', true, 0x16}, {'X', true, 0x18},
               {'Z', true, 0x1A}, {'A', false, -1}, {VK_BACK, true, 0x7F}, {VK_F1, true, -1}};
  // Queued: the whole chord is in before the loop runs, as on a busy
  // machine; the key message still sees the Ctrl of its own moment.
  for (bool queued : {false, true})
    for (const Case& c : cases) {
      log.clear();
      if (c.ctrl) pel_input_key(VK_CONTROL, true);
      pel_input_key(c.vk, true);
      if (!queued) pel_pump();
      pel_input_key(c.vk, false);
      if (c.ctrl) pel_input_key(VK_CONTROL, false);
      pel_pump();
      EXPECT_GE(GetKeyState(VK_CONTROL), 0);
      std::vector<std::string> chars;
      for (const auto& l : log)
        if (l.rfind("2 char ", 0) == 0) chars.push_back(l);
      if (c.want < 0) EXPECT_TRUE(chars.empty()) << c.vk << " queued " << queued;
      else EXPECT_EQ(chars, (std::vector<std::string>{"2 char " + std::to_string(c.want)})) << c.vk << " queued " << queued;
    }
}

std::u16string clipboard_text() {
  std::u16string t;
  if (!OpenClipboard(nullptr)) return u"<closed>";
  if (HANDLE b = GetClipboardData(CF_UNICODETEXT)) {
    t = static_cast<const char16_t*>(GlobalLock(b));
    GlobalUnlock(b);
  } else {
    t = u"<none>";
  }
  CloseClipboard();
  return t;
}

HGLOBAL block_of(std::u16string_view s, size_t extra = 0) {
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (s.size() + 1 + extra) * sizeof(char16_t));
  std::copy(s.begin(), s.end(), static_cast<char16_t*>(GlobalLock(b)));
  GlobalUnlock(b);
  return b;
}

TEST(Clipboard, CallsAndTheirErrors) {
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  // Not open: every call but OpenClipboard fails.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HGLOBAL stray = block_of(u"x");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, stray), nullptr);
  GlobalFree(stray);
  EXPECT_FALSE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  HGLOBAL other = block_of(u"y");
  EXPECT_EQ(SetClipboardData(CF_TEXT, other), nullptr);  // text comes as UTF-16 only
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  GlobalFree(other);
  // The text ends at its NUL, and never runs past the block.
  HGLOBAL b = block_of(u"Roll paper", 4);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, b), b);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(clipboard_text(), u"Roll paper");
  HGLOBAL full = GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(char16_t));
  std::fill_n(static_cast<char16_t*>(GlobalLock(full)), 4, u'z');
  GlobalUnlock(full);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, full), full);
  CloseClipboard();
  EXPECT_EQ(clipboard_text(), u"zzzz");
  // Another thread cannot open it while this one holds it.
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL other_thread = TRUE;
  std::thread([&] { other_thread = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(other_thread);
  CloseClipboard();
}

TEST(Clipboard, EditCopyCutPasteAndKeys) {
  peltest::Harness t("alldlg.rc");
  t.Create(IDD_ALL, all_proc);
  HWND name = t.Item(IDC_A_NAME);
  auto text = [](HWND h) {
    WCHAR buf[64];
    GetWindowTextW(h, buf, 64);
    return std::u16string(buf);
  };
  auto ctrl = [&](UINT vk) {
    pel_input_key(VK_CONTROL, true);
    t.Key(vk);
    pel_input_key(VK_CONTROL, false);
    t.Pump();
  };
  SetFocus(name);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::u16string text, clip;
  } steps[] = {
      {"Ctrl+A, Ctrl+C", [&] { ctrl('A'), ctrl('C'); }, u"Poster", u"Poster"},
      {"Ctrl+X", [&] { ctrl('X'); }, u"", u"Poster"},
      {"Ctrl+V twice", [&] { ctrl('V'), ctrl('V'); }, u"PosterPoster", u"Poster"},
      {"Ctrl+Z", [&] { ctrl('Z'); }, u"Poster", u"Poster"},
      {"WM_COPY of a part", [&] { SendMessageW(name, EM_SETSEL, 1, 3), SendMessageW(name, WM_COPY, 0, 0); },
       u"Poster", u"os"},
      {"WM_CUT", [&] { SendMessageW(name, WM_CUT, 0, 0); }, u"Pter", u"os"},
      {"WM_PASTE", [&] { SendMessageW(name, WM_PASTE, 0, 0); }, u"Poster", u"os"},
      {"Shift+Delete cuts", [&] { SendMessageW(name, EM_SETSEL, 0, 1), pel_input_key(VK_SHIFT, true), t.Key(VK_DELETE),
                                  pel_input_key(VK_SHIFT, false), t.Pump(); },
       u"oster", u"P"},
      {"a read-only edit keeps its text", [&] { SendMessageW(name, EM_SETREADONLY, TRUE, 0), ctrl('A'), ctrl('X'),
                                                ctrl('V'), SendMessageW(name, EM_SETREADONLY, FALSE, 0); },
       u"oster", u"P"},
      {"a password never leaves", [&] { SendMessageW(name, EM_SETPASSWORDCHAR, '*', 0), ctrl('A'), ctrl('C'),
                                        SendMessageW(name, EM_SETPASSWORDCHAR, 0, 0); },
       u"oster", u"P"},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(text(name), s.text) << s.what;
    EXPECT_EQ(clipboard_text(), s.clip) << s.what;
  }
}

// A presenter whose wait ends only when it is woken, as the GTK one waits
// in its main loop.
class WakingPresenter : public PelPresenter {
 public:
  WakingPresenter() {
    self = this;
    pel_set_wakeup(&WakingPresenter::wake);
  }
  ~WakingPresenter() override {
    pel_set_wakeup(nullptr);
    self = nullptr;
  }
  void show(const PelFrame&) override {}
  bool wait_input(HWND) override {
    std::unique_lock<std::mutex> lock(m);
    ++entered;
    cv.notify_all();
    // The guard only keeps a broken build from hanging; the test fails then.
    bool woken = cv.wait_for(lock, std::chrono::seconds(30), [&] { return flag; });
    flag = false;
    waits += woken ? 1 : 0;
    return woken;
  }
  // Blocks until the loop has gone into its wait `n` times.
  void await_entered(int n) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return entered >= n; });
  }
  static void wake() {
    std::lock_guard<std::mutex> lock(self->m);
    self->flag = true;
    self->cv.notify_all();
  }
  static inline WakingPresenter* self = nullptr;
  std::mutex m;
  std::condition_variable cv;
  bool flag = false;
  int entered = 0;
  int waits = 0;
};

std::thread* g_worker = nullptr;

// Its WM_INITDIALOG starts a worker that posts three messages, each once the
// loop waits in the presenter; the third ends it.
INT_PTR posted_to_proc(HWND h, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG)
    *g_worker = std::thread([h] {
      for (WPARAM i = 1; i <= 3; ++i) {
        WakingPresenter::self->await_entered(static_cast<int>(i));
        PostMessageW(h, WM_APP, i, 0);
      }
    });
  if (msg == WM_APP && wParam == 3) EndDialog(h, 7);
  return msg == WM_INITDIALOG;
}

TEST(MessageLoop, WorkerPostsWakeThePresentersWait) {
  peltest::Harness t("alldlg.rc");
  auto* p = new WakingPresenter;
  pel_set_presenter(p);
  std::thread worker;
  g_worker = &worker;
  // The modal loop waits in the presenter until the worker's posts wake it.
  INT_PTR r = DialogBoxParamW(t.module(), MAKEINTRESOURCEW(IDD_ALL), nullptr, posted_to_proc, 0);
  worker.join();
  g_worker = nullptr;
  EXPECT_EQ(r, 7);
  EXPECT_GE(p->waits, 3);  // each wait ended by a wake-up, none by the guard
  pel_set_presenter(nullptr);
}

TEST(MessageLoop, TheNextTimerTellsThePresenterHowLongToWait) {
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);
  HWND h = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(pel_next_timer_ms(), -1);
  SetTimer(h, 1, 500, nullptr);
  SetTimer(h, 2, 800, nullptr);
  struct Step {
    DWORD sleep;
    long long want;
  } steps[] = {{0, 500}, {200, 300}, {300, 0}, {100, 0}};
  for (const Step& s : steps) {
    Sleep(s.sleep);
    EXPECT_EQ(pel_next_timer_ms(), s.want) << "after " << s.sleep;
  }
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessageW(&m);
  EXPECT_EQ(pel_next_timer_ms(), 200);  // timer 2; timer 1 runs again in 500
  DestroyWindow(h);
}

}  // namespace
