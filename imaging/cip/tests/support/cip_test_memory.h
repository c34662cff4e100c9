// Memory managers for tests: one counts blocks, and can fail a chosen allocation.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "framework/manager/cip_managerimpl.h"

namespace cip_test {

class TestMemoryManager : public cip::CIP_MemoryManager {
 public:
  // leaked receives the number of blocks still live when this manager ends;
  // fail_at fails that allocation counted from construction (0: none).
  explicit TestMemoryManager(uint64_t* leaked = nullptr, uint64_t fail_at = 0) : leaked_(leaked), fail_at_(fail_at) {}
  ~TestMemoryManager() override;
  TestMemoryManager(const TestMemoryManager&) = delete;
  TestMemoryManager& operator=(const TestMemoryManager&) = delete;
  void* allocate(uint64_t bytes) override;
  void* callocate(uint64_t bytes) override;
  void deallocate(void* block) override;

  // The n-th allocation from now fails (1 is the next one); 0 fails none.
  void fail_allocation(uint64_t n) {
    fail_at_ = n == 0 ? 0 : allocations_ + n;
  }
  uint64_t allocations() const { return allocations_; }
  uint64_t live_blocks() const { return live_.size(); }
  uint64_t peak_blocks() const { return peak_; }
  uint64_t live_bytes() const { return live_bytes_; }
  // Size asked for by the allocation made to fail.
  uint64_t failed_bytes() const { return failed_bytes_; }
  void reset_peak() { peak_ = live_.size(); }
  // The largest block asked for, granted or not.
  uint64_t largest_request() const { return largest_; }
  // Blocks above bytes are refused, so that a reader asking for too much
  // fails quickly instead of taking the machine's memory.
  void refuse_above(uint64_t bytes) { refuse_above_ = bytes; }
  // Counts into *counter every allocation of at least bytes from now on.
  void count_large(uint64_t bytes, uint64_t* counter) {
    large_bytes_ = bytes;
    large_counter_ = counter;
  }

 private:
  void* take(uint64_t bytes, bool zero);

  uint64_t* leaked_;
  uint64_t allocations_ = 0;
  uint64_t fail_at_ = 0;
  uint64_t peak_ = 0;
  uint64_t live_bytes_ = 0;
  uint64_t failed_bytes_ = 0;
  uint64_t largest_ = 0;
  uint64_t refuse_above_ = UINT64_MAX;
  uint64_t large_bytes_ = 0;
  uint64_t* large_counter_ = nullptr;
  std::unordered_map<void*, uint64_t> live_;
};

typedef cip::CIP_ManagerImpl<TestMemoryManager> TestManager;

}  // namespace cip_test
