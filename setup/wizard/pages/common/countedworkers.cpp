#include "countedworkers.h"

#include <memory>

struct CCountedWorkers::Job {
  CCountedWorkers* owner;
  std::function<void()> body;
};

HANDLE CCountedWorkers::Start(std::function<void()> body) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++running_;
  }
  auto* job = new Job{this, std::move(body)};
  HANDLE thread = ::CreateThread(nullptr, 0, Proc, job, 0, nullptr);
  if (!thread) {
    delete job;
    Ended();
  }
  return thread;
}

void CCountedWorkers::WaitAll() {
  std::unique_lock<std::mutex> hold(lock_);
  ended_.wait(hold, [this] { return running_ == 0; });
}

DWORD CCountedWorkers::Proc(void* argument) {
  std::unique_ptr<Job> job(static_cast<Job*>(argument));
  job->body();
  CCountedWorkers* owner = job->owner;
  // What the body held goes before the count does: a waiter then finds it
  // released.
  job.reset();
  owner->Ended();
  return 0;
}

void CCountedWorkers::Ended() {
  std::lock_guard<std::mutex> hold(lock_);
  --running_;
  ended_.notify_all();
}
