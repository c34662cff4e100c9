// Jobs that each wait on a device of their own, run a few at a time: one
// after the other, a search's per-device questions cost a round trip each.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace probe {

// Runs job(worker, index) for every index below `count` on up to `workers`
// threads (worker below `workers`), each index once; returns when all are
// done. Where no thread can be started the rest runs on the caller's.
void RunConcurrently(size_t count, size_t workers, const std::function<void(size_t worker, size_t index)>& job);

// Jobs started as they are added, on up to `workers` threads, while the
// adder goes on (a search asks its first devices while others still answer).
// Finish returns once every added job has run; where no thread could be
// started the jobs run there, on the caller's.
class JobQueue {
 public:
  explicit JobQueue(size_t workers) : workers_(workers) {}
  ~JobQueue() { Finish(); }
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  void Add(std::function<void()> job);
  void Finish();

 private:
  void Work();

  const size_t workers_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool closed_ = false;
};

}  // namespace probe
