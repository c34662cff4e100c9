#include "device/concurrent_jobs.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace probe {

void RunConcurrently(size_t count, size_t workers, const std::function<void(size_t, size_t)>& job) {
  if (workers > count) workers = count;
  if (workers == 0) return;
  std::atomic<size_t> next{0};
  const auto work = [&](size_t worker) {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(worker, i);
  };
  std::vector<std::thread> threads;
  for (size_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(work, w);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0);
  for (std::thread& t : threads) t.join();
}

void JobQueue::Add(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  // A new thread only when the waiting jobs outnumber the idle ones; once
  // Finish has begun, the running workers take what their jobs add.
  if (!closed_ && jobs_.size() > idle_ && threads_.size() < workers_) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
  }
  ready_.notify_one();
}

void JobQueue::Finish() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    threads.swap(threads_);
  }
  ready_.notify_all();
  if (threads.empty()) Work();
  for (std::thread& t : threads) t.join();
  // Jobs added by the last ones run, too: the queue is empty on return.
  Work();
}

void JobQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!jobs_.empty()) {
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
      continue;
    }
    if (closed_) return;
    ++idle_;
    ready_.wait(lock);
    --idle_;
  }
}

}  // namespace probe
