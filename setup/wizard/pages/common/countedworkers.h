// Workers of one kind, counted from their start to their end, so that the
// page loop can wait until none is left before the process ends. A worker
// is never killed: it may be inside a plug-in call.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/winthread.h"

class CCountedWorkers {
 public:
  // Runs body on a thread of its own; null when no thread could start.
  HANDLE Start(std::function<void()> body);
  // Returns once every worker started here has ended.
  void WaitAll();

 private:
  struct Job;
  static DWORD Proc(void* argument);
  void Ended();
  std::mutex lock_;
  std::condition_variable ended_;
  int running_ = 0;
};
