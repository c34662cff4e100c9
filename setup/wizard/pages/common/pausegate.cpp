#include "pausegate.h"

#include "platform/wintime.h"

#include <chrono>
#include <thread>

void CPauseGate::Pause() {
  std::lock_guard<std::mutex> hold(lock_);
  paused_ = true;
}

void CPauseGate::Resume() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    paused_ = false;
  }
  opened_.notify_all();
}

void CPauseGate::Pass() {
  std::unique_lock<std::mutex> hold(lock_);
  opened_.wait(hold, [this] { return !paused_; });
}

void CPauseGate::Sleep(unsigned milliseconds) {
  Pass();
  // The platform's clock: a test's fixed clock moves on at once.
  ::Sleep(milliseconds);
  Pass();
}

bool CPauseGate::IsPaused() const {
  std::lock_guard<std::mutex> hold(lock_);
  return paused_;
}
