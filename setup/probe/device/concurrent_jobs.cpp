#include "device/concurrent_jobs.h"

#include <atomic>
#include <system_error>
#include <thread>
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

}  // namespace probe
