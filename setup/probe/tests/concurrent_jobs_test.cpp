// The job queue of the searches' per-device questions: every job runs once,
// also those that jobs add, never on more threads than allowed.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "device/concurrent_jobs.h"

namespace {

using probe::JobQueue;

TEST(JobQueue, EachJobOnceWithinTheWorkerLimit) {
  struct Case {
    const char* name;
    size_t workers;
    int jobs;
  } cases[] = {
      {"one worker", 1, 20},
      {"fewer jobs than workers", 8, 3},
      {"many jobs", 8, 300},
      {"no job", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mutex m;
    std::multiset<int> ran;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0}, peak{0};
    {
      JobQueue queue(c.workers);
      std::function<void(int)> job = [&](int n) {
        const int now = ++running;
        for (int p = peak.load(); now > p && !peak.compare_exchange_weak(p, now);) {
        }
        {
          std::lock_guard<std::mutex> lock(m);
          ran.insert(n);
          threads.insert(std::this_thread::get_id());
        }
        // Each even job adds one more, as a device's answer may ask another.
        if (n >= 0 && n % 2 == 0) queue.Add([&job, n] { job(-1 - n); });
        --running;
      };
      for (int n = 0; n < c.jobs; ++n) queue.Add([&job, n] { job(n); });
      queue.Finish();
      std::multiset<int> expected;
      for (int n = 0; n < c.jobs; ++n) {
        expected.insert(n);
        if (n % 2 == 0) expected.insert(-1 - n);
      }
      EXPECT_EQ(ran, expected);
      EXPECT_LE(static_cast<size_t>(peak.load()), c.workers);
      EXPECT_LE(threads.size(), c.workers);
    }
  }
}

}  // namespace
