// Sending, posting and receiving messages; timers; hooks.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include "platform/present.h"
#include "platform/winerror.h"
#include "platform/wintime.h"
#include "window.h"

namespace pel::user {

namespace {

// A timer belongs to the thread that set it, and fire_due_timers on that thread alone turns it
// into a WM_TIMER.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  ULONGLONG due;
  TIMERPROC proc;
  std::thread::id thread;
  bool queued = false;  // a WM_TIMER waits in the queue: no second one
};

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
};

struct Globals {
  std::mutex lock;
  std::vector<Timer> timers;
  std::vector<Hook> hooks;
  uintptr_t nextHook = 1;
  UINT_PTR nextTimer = 0x7000;
};

// Allocated once and never deleted, so code that runs while the process shuts down can still use
// it.
Globals& g() {
  static Globals* x = new Globals;
  return *x;
}

// Sent messages from other threads wait here for the window's thread.
struct CrossSend {
  std::mutex lock;
  // Jobs are kept by receiving thread and run in the order they were sent.
  std::map<std::thread::id, std::deque<std::function<void()>>> pending;
};
CrossSend& cross() {
  static CrossSend* x = new CrossSend;
  return *x;
}

std::atomic<void (*)()> g_wakeup{nullptr};

void wake_presenter() {
  if (auto f = g_wakeup.load(std::memory_order_acquire)) f();
}

// Runs when a thread looks for messages. The lock is released before each job, since the window
// procedure may itself send to another thread and the mutex is not recursive.
void run_cross_sends() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> guard(cross().lock);
      auto& q = cross().pending[std::this_thread::get_id()];
      if (q.empty()) return;
      job = std::move(q.front());
      q.pop_front();
    }
    job();
  }
}

// Calls the WH_CALLWNDPROC hook, then the window procedure. The hook sees the message but its
// result is not used. The procedure is read after the hook, so one that the hook has just replaced
// takes effect at once.
LRESULT deliver(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto keep = hold(h);
  if (!keep) return 0;
  CWPSTRUCT cwp{lParam, wParam, msg, h};
  bool handled = false;
  call_hooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp), &handled);
  WNDPROC proc = keep->proc;
  return proc ? proc(h, msg, wParam, lParam) : DefWindowProcW(h, msg, wParam, lParam);
}

bool matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
  // A window filter also accepts messages for that window's children.
  if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  // Windows treats 0 to 0 as no message filter.
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

// Looks in a fixed order: sends from other threads, posted messages, WM_QUIT, then timers. WM_QUIT
// therefore waits until no posted message matches, and timers are queued only when there is
// nothing else to return.
bool take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  run_cross_sends();
  Queue& q = this_queue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!matches(*it, hwnd, min, max)) continue;
      *out = *it;
      if (remove) {
        q.posted.erase(it);
        // Key state follows messages as they are removed, not as they are typed, so a mere peek
        // must not change it.
        key_state_follow(*out);
      }
      return true;
    }
    if (q.quit && (min == 0 || (WM_QUIT >= min && WM_QUIT <= max))) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {0, 0}};
      if (remove) q.quit = false;
      return true;
    }
  }
  fire_due_timers(hwnd);
  {
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!matches(*it, hwnd, min, max)) continue;
      *out = *it;
      if (remove) {
        q.posted.erase(it);
        key_state_follow(*out);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

// Queues a WM_TIMER for each due timer of this thread. Returns 0 when it queued any, otherwise the
// milliseconds until the next one, or -1 when none is waiting.
long long fire_due_timers(HWND filter) {
  ULONGLONG now = GetTickCount64();
  long long next = -1;
  std::vector<MSG> fire;
  {
    std::lock_guard<std::mutex> guard(g().lock);
    for (auto& t : g().timers) {
      if (t.thread != std::this_thread::get_id()) continue;
      if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
      if (t.due <= now && !t.queued) {
        // Marked until DispatchMessageW handles the message, so a slow program does not pile up
        // ticks.
        t.queued = true;
        fire.push_back(MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {0, 0}});
      } else if (!t.queued) {
        long long left = static_cast<long long>(t.due - now);
        if (next < 0 || left < next) next = left;
      }
    }
  }
  // The messages are collected first and queued after the timer lock is released.
  if (!fire.empty()) {
    Queue& q = this_queue();
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto& m : fire) q.posted.push_back(m);
  }
  return fire.empty() ? next : 0;
}

// Removes every message still posted to the window on this thread, not just its timers. The timer
// lock is taken before the queue lock, as in KillTimer; the reverse order elsewhere could
// deadlock.
void drop_timers(HWND h) {
  std::lock_guard<std::mutex> guard(g().lock);
  auto& t = g().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == h; }), t.end());
  Queue& q = this_queue();
  std::lock_guard<std::mutex> qg(q.lock);
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return m.hwnd == h; }),
                 q.posted.end());
}

LRESULT call_hooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* handled) {
  std::vector<Hook> hooks;
  {
    std::lock_guard<std::mutex> guard(g().lock);
    // Walked from the back, so the newest hook comes first. The list is copied so that the hook
    // runs without the lock and can call CallNextHookEx, which takes it.
    for (auto it = g().hooks.rbegin(); it != g().hooks.rend(); ++it)
      if (it->type == type) hooks.push_back(*it);
  }
  *handled = false;
  if (hooks.empty()) return 0;
  // The newest hook runs; it passes on with CallNextHookEx.
  *handled = true;
  return hooks.front().proc(code, wParam, lParam);
}

}  // namespace pel::user

using namespace pel::user;

extern "C" LRESULT SendMessageW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = find(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // On the window's own thread this is a plain call that overtakes whatever is in the queue.
  if (w->thread == std::this_thread::get_id()) return deliver(h, msg, wParam, lParam);
  // Another thread's window: its thread runs the call while it waits for
  // messages, and this one waits for the answer.
  std::packaged_task<LRESULT()> task([=] { return deliver(h, msg, wParam, lParam); });
  auto answer = task.get_future();
  std::thread::id owner = w->thread;
  {
    std::lock_guard<std::mutex> guard(cross().lock);
    // Capturing the local task by reference works because this function does not return before the
    // answer is in.
    cross().pending[owner].push_back([&task] { task(); });
  }
  Queue& q = queue_of(owner);
  {
    // Taking the lock orders this wake-up after a waiter's last look.
    std::lock_guard<std::mutex> guard(q.lock);
  }
  // The owner may be asleep in GetMessageW or in the presenter's own wait, so both are woken.
  q.ready.notify_all();
  wake_presenter();
  return answer.get();
}

namespace {

// One window's answer within `timeout` ms; false when it gave none.
bool send_within(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout, LRESULT* out) {
  Window* w = find(h);
  if (!w) return false;
  if (w->thread == std::this_thread::get_id()) {
    *out = deliver(h, msg, wParam, lParam);
    return true;
  }
  // Shared ownership, unlike in SendMessageW: after a timeout this function returns while the job
  // is still queued, and the job must keep the task alive. The message is then still delivered
  // later.
  auto task = std::make_shared<std::packaged_task<LRESULT()>>([=] { return deliver(h, msg, wParam, lParam); });
  auto answer = task->get_future();
  std::thread::id owner = w->thread;
  {
    std::lock_guard<std::mutex> guard(cross().lock);
    cross().pending[owner].push_back([task] { (*task)(); });
  }
  Queue& q = queue_of(owner);
  {
    std::lock_guard<std::mutex> guard(q.lock);
  }
  q.ready.notify_all();
  wake_presenter();
  if (answer.wait_for(std::chrono::milliseconds(timeout)) != std::future_status::ready) return false;
  *out = answer.get();
  return true;
}

}  // namespace

extern "C" LRESULT SendMessageTimeoutW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                                       uintptr_t* result) {
  LRESULT answer = 0;
  if (h == HWND_BROADCAST) {
    // Each window gets the full timeout, so a broadcast to 5 hung windows on other threads can
    // take 5 times as long. Single answers are dropped and the call reports success.
    for (HWND t : top_levels()) send_within(t, msg, wParam, lParam, timeout, &answer);
    if (result) *result = 0;
    return 1;
  }
  if (!send_within(h, msg, wParam, lParam, timeout, &answer)) {
    // If the window still exists it was too slow; otherwise the handle was bad.
    SetLastError(find(h) ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (result) *result = static_cast<uintptr_t>(answer);
  return 1;
}

extern "C" BOOL PostMessageW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null window posts to the calling thread's own queue.
  std::thread::id owner = std::this_thread::get_id();
  if (h) {
    auto w = hold(h);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    owner = w->thread;
  }
  Queue& q = queue_of(owner);
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.posted.push_back(MSG{h, msg, wParam, lParam, GetTickCount(), {0, 0}});
  }
  q.ready.notify_all();
  wake_presenter();
  return TRUE;
}

void pel_set_wakeup(void (*wake)()) { g_wakeup.store(wake, std::memory_order_release); }

// Tells how long the caller may sleep, without queueing anything: 0 when a timer is due, -1 when
// there is none. Timers whose WM_TIMER is already queued are left out.
long long pel_next_timer_ms() {
  ULONGLONG now = GetTickCount64();
  long long next = -1;
  std::lock_guard<std::mutex> guard(g().lock);
  for (const auto& t : g().timers) {
    if (t.thread != std::this_thread::get_id() || t.queued) continue;
    long long left = t.due <= now ? 0 : static_cast<long long>(t.due - now);
    if (next < 0 || left < next) next = left;
  }
  return next;
}

extern "C" BOOL PostThreadMessageW(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(nullptr, msg, wParam, lParam);
}

extern "C" void PostQuitMessage(int code) {
  Queue& q = this_queue();
  std::lock_guard<std::mutex> guard(q.lock);
  // A flag and not a queued message, so that messages posted before it, or after it, are still
  // handled first.
  q.quit = true;
  q.quitCode = code;
}

extern "C" BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!msg) return FALSE;
  if (!take(msg, hwnd, min, max, remove & PM_REMOVE)) return FALSE;
  bool handled = false;
  call_hooks(WH_GETMESSAGE, HC_ACTION, remove & PM_REMOVE, reinterpret_cast<LPARAM>(msg), &handled);
  return TRUE;
}

extern "C" BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return -1;
  Queue& q = this_queue();
  for (;;) {
    // The filter in take() decides whether WM_QUIT can be seen, and it is what ends the caller's
    // loop with FALSE.
    if (PeekMessageW(msg, hwnd, min, max, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    long long next = fire_due_timers(hwnd);
    std::unique_lock<std::mutex> lock(q.lock);
    // Checked under the queue lock, which is held until wait_for releases it. A post after this
    // look has to wait for the lock, so its notification is not missed.
    if (!q.posted.empty() || q.quit) continue;
    {
      std::lock_guard<std::mutex> guard(cross().lock);
      if (!cross().pending[std::this_thread::get_id()].empty()) continue;
    }
    // Sleeps at most 50 ms: a timer due in 20 waits 20, one due in 400 waits 50, and so does
    // having none (-1). After that everything is looked at again.
    auto wait = std::chrono::milliseconds(next < 0 ? 50 : std::min<long long>(next, 50));
    q.ready.wait_for(lock, wait);
  }
}

extern "C" BOOL TranslateMessage(const MSG* msg) {
  // Printable characters arrive as WM_CHAR from the presenters already; the
  // keys that stand for control characters get theirs here, next in line.
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WPARAM c = 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (msg->wParam) {
    case VK_BACK: c = ctrl ? 0x7F : 0x08; break;
    case VK_TAB: c = 0x09; break;
    case VK_RETURN: c = ctrl ? 0x0A : 0x0D; break;
    case VK_ESCAPE: c = 0x1B; break;
    default:
      // Ctrl with a letter is the letter's control character (Ctrl+A is 0x01).
      if (!ctrl || msg->wParam < 'A' || msg->wParam > 'Z') return FALSE;
      c = msg->wParam - 'A' + 1;
  }
  Queue& q = this_queue();
  std::lock_guard<std::mutex> guard(q.lock);
  // Put at the front so the character directly follows its key press, ahead of input that was
  // posted earlier.
  q.posted.push_front(MSG{msg->hwnd, WM_CHAR, c, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

extern "C" LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER) {
    {
      std::lock_guard<std::mutex> guard(g().lock);
      // The timer is armed again now, before its handler runs, and counts from this dispatch. With
      // an interval of 100, a tick due at 1000 but dispatched at 1030 is next due at 1130. Ticks
      // missed in between are not made up.
      for (auto& t : g().timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam) {
          t.queued = false;
          t.due = GetTickCount64() + t.interval;
        }
    }
    // A timer with a callback calls it in place of the window procedure.
    if (msg->lParam) {
      reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
      return 0;
    }
  }
  if (!msg->hwnd || msg->message == WM_PAINT) return 0;
  return deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

extern "C" LRESULT CallWindowProcW(WNDPROC proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(h, msg, wParam, lParam) : 0;
}

extern "C" UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT ms, TIMERPROC proc) {
  if (h && !find(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Shorter intervals are raised to 10 ms, so a timer of 0 does not keep the loop busy.
  ms = std::max<UINT>(ms, 10);
  std::lock_guard<std::mutex> guard(g().lock);
  // Without a window the given id is ignored and a fresh one is made up; the caller needs the
  // returned id for KillTimer.
  if (!h) id = g().nextTimer++;
  // Setting a window's timer again under the same id restarts it with the new interval and
  // callback and adds no second one.
  for (auto& t : g().timers)
    if (t.hwnd == h && t.id == id) {
      t.interval = ms;
      t.due = GetTickCount64() + ms;
      t.proc = proc;
      return h ? id : t.id;
    }
  g().timers.push_back(Timer{h, id, ms, GetTickCount64() + ms, proc, std::this_thread::get_id()});
  return h ? (id ? id : 1) : id;
}

extern "C" BOOL KillTimer(HWND h, UINT_PTR id) {
  std::lock_guard<std::mutex> guard(g().lock);
  auto& t = g().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == h && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  Queue& q = this_queue();
  std::lock_guard<std::mutex> qg(q.lock);
  // A tick may already be queued, and it must not arrive after the timer was killed.
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                [&](const MSG& m) { return m.hwnd == h && m.message == WM_TIMER && m.wParam == id; }),
                 q.posted.end());
  return TRUE;
}

extern "C" HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g().lock);
  HHOOK h = reinterpret_cast<HHOOK>(g().nextHook++);
  // Added at the end, so position in the list is age; call_hooks and CallNextHookEx both depend on
  // that.
  g().hooks.push_back(Hook{h, type, proc});
  return h;
}

extern "C" BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> guard(g().lock);
  auto& v = g().hooks;
  auto it = std::find_if(v.begin(), v.end(), [&](const Hook& x) { return x.handle == hook; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

extern "C" LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  Hook next{nullptr, 0, nullptr};
  {
    std::lock_guard<std::mutex> guard(g().lock);
    auto& v = g().hooks;
    auto it = std::find_if(v.begin(), v.end(), [&](const Hook& x) { return x.handle == hook; });
    if (it == v.end()) return 0;
    int type = it->type;
    // Goes back towards older hooks and stops at the nearest of the same type. With hooks A, B, C
    // where A and C share a type, C passes on to A, and A finds nothing and returns 0.
    while (it != v.begin()) {
      --it;
      if (it->type == type) {
        next = *it;
        break;
      }
    }
  }
  // Called after the lock is released, since the next hook will often call this function again.
  return next.proc ? next.proc(code, wParam, lParam) : 0;
}
