// The tests' one wait for what they started (a server, an agent, a child's
// work): by the clock, and no longer than the process that should bring it
// about lives. A count of tries runs out early on a loaded machine, and a
// dead helper is worth no wait at all.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace pel_test {

// Whether pid still runs. A child of ours that ended is not reaped here: its
// owner still waits for it.
inline bool process_alive(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == 0;
  return errno == ECHILD ? ::kill(pid, 0) == 0 : true;
}

// What a wait came to; `why` says what did not come and why.
struct Waited {
  bool ok = false;
  std::string why;
  explicit operator bool() const { return ok; }
};

// Tries done() every 20 ms until it holds; gives up after `seconds` by the
// clock or at once when `pid` (if not -1) has ended.
//   const pel_test::Waited back = pel_test::wait_until("the printer back", 60, [&] { ... }, pid);
//   ASSERT_TRUE(back) << back.why;
template <typename Done>
Waited wait_until(const std::string& what, double seconds, Done done, pid_t pid = -1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return {true, ""};
    if (pid > 0 && !process_alive(pid)) {
      // It may have done its part just before it ended.
      if (done()) return {true, ""};
      return {false, what + ": process " + std::to_string(pid) + " ended first"};
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return {false, what + ": not within " + std::to_string(static_cast<int>(seconds)) + " s"};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace pel_test
