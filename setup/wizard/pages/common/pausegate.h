// Where a page's worker waits while the exit question is up. POSIX threads
// cannot be suspended from outside, so the worker stops itself: before each
// plug-in call and each sleep it passes the gate, which holds it while the
// page has it closed. A plug-in call already running finishes first.
#pragma once
#include <condition_variable>
#include <mutex>

class CPauseGate {
 public:
  void Pause();
  void Resume();
  // Returns at once when open; else waits until Resume.
  void Pass();
  // Passes the gate, then sleeps; a pause during the sleep holds the worker
  // at its end.
  void Sleep(unsigned milliseconds);  // on the platform's clock
  bool IsPaused() const;

 private:
  mutable std::mutex lock_;
  std::condition_variable opened_;
  bool paused_ = false;
};
