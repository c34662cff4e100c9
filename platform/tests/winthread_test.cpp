#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/winsync.h"
#include "platform/winthread.h"

namespace {

std::atomic<bool> g_destroyed{false};

struct SlowToDestroy {
  ~SlowToDestroy() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g_destroyed = true;
  }
};

DWORD UsesAThreadLocal(void*) {
  thread_local SlowToDestroy local;
  (void)&local;
  return 7;
}

}  // namespace

// A waiter that sees the handle set may unload the code the thread ran, so the
// thread's own exit work must be over by then.
TEST(WinThread, TheHandleIsSetAfterTheThreadsLocalsAreGone) {
  g_destroyed = false;
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, UsesAThreadLocal, nullptr, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(g_destroyed.load());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(t);
}
