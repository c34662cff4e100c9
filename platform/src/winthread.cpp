#include "platform/winthread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "kernel_internal.h"
#include "platform/winerror.h"
#include "platform/winprocess.h"
#include "platform/winsync.h"

namespace {

struct ThreadState {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  DWORD code = STILL_ACTIVE;
};

// Signals the thread's end from its first thread_local, so that the handle is
// set only after every thread_local the start routine made is destroyed: a
// waiter may unload the module whose destructors those are.
struct EndSignal {
  std::shared_ptr<ThreadState> state;
  DWORD code = STILL_ACTIVE;
  ~EndSignal() {
    if (!state) return;
    std::lock_guard<std::mutex> g(state->lock);
    state->code = code;
    state->done = true;
    state->ended.notify_all();
  }
};

struct ThreadObject : pel::kernel::KernelObject {
  explicit ThreadObject(std::shared_ptr<ThreadState> s) : state(std::move(s)) {}
  DWORD wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> l(state->lock);
    if (milliseconds == INFINITE) state->ended.wait(l, [&] { return state->done; });
    else state->ended.wait_for(l, std::chrono::milliseconds(milliseconds), [&] { return state->done; });
    return state->done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  std::shared_ptr<ThreadState> state;
};

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD,
                    DWORD* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  static std::atomic<DWORD> next{1};
  try {
    std::thread([state, start, parameter] {
      thread_local EndSignal end;
      end.state = state;
      end.code = start(parameter);
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = next++;
  return pel::kernel::handle_insert(std::make_shared<ThreadObject>(state));
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto t = pel::kernel::handle_as<ThreadObject>(thread);
  if (!t || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> l(t->state->lock);
  *exitCode = t->state->code;
  return TRUE;
}
