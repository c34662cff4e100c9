/*
 * Hands out malloc and calloc blocks while recording each in a map, so leaks, peaks and foreign
 * frees show up. Both allocation calls go through take, which also applies the limits and the
 * planned failure.
 */
#include "support/cip_test_memory.h"

#include <cstdlib>

namespace cip_test {

void* TestMemoryManager::take(uint64_t bytes, bool zero) {
  ++allocations_;
  if (bytes > largest_) largest_ = bytes;
  if (bytes > refuse_above_) return nullptr;
  if (large_counter_ && bytes >= large_bytes_) ++*large_counter_;
  // Refused requests are counted too, and equality makes the failure happen once: later requests
  // succeed again.
  if (fail_at_ != 0 && allocations_ == fail_at_) {
    failed_bytes_ = bytes;
    return nullptr;
  }
  if (bytes > (uint64_t{1} << 40)) return nullptr;
  // Zero bytes become one, so that every granted block has its own non-null key.
  void* block = zero ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
  if (!block) return nullptr;
  live_[block] = bytes;
  live_bytes_ += bytes;
  if (live_.size() > peak_) peak_ = live_.size();
  return block;
}

TestMemoryManager::~TestMemoryManager() {
  if (leaked_) *leaked_ = live_.size();
  for (auto& entry : live_) free(entry.first);
}

void* TestMemoryManager::allocate(uint64_t bytes) { return take(bytes, false); }

void* TestMemoryManager::callocate(uint64_t bytes) { return take(bytes, true); }

void TestMemoryManager::deallocate(void* block) {
  if (!block) return;
  auto it = live_.find(block);
  if (it == live_.end()) abort();  // not ours: a double free or a foreign block
  live_bytes_ -= it->second;
  live_.erase(it);
  free(block);
}

}  // namespace cip_test

// Let huge allocation requests fail as null under AddressSanitizer instead of aborting.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
