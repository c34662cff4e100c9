#pragma once
#include <cstdint>
#include <cstdlib>

#include "framework/manager/cip_manager.h"

namespace cip {

// malloc and free, with a few large blocks kept for the next request of about
// their size. A page read strip by strip asks for the same large blocks once
// a strip; freed, they went back to the system (the heap's top is trimmed)
// and came again as fresh pages, each one faulted in and cleared. Like the
// pipelines it serves, a manager is used by one thread at a time.
class CIP_MallocMemoryManager : public CIP_MemoryManager {
 public:
  CIP_MallocMemoryManager() = default;
  ~CIP_MallocMemoryManager() override;
  CIP_MallocMemoryManager(const CIP_MallocMemoryManager&) = delete;
  CIP_MallocMemoryManager& operator=(const CIP_MallocMemoryManager&) = delete;

  void* allocate(uint64_t bytes) override;
  void* callocate(uint64_t bytes) override { return bytes > PTRDIFF_MAX ? nullptr : calloc(1, static_cast<size_t>(bytes)); }
  void deallocate(void* block) override;
  // What is kept now: blocks and their bytes.
  int kept_blocks() const;
  uint64_t kept_bytes() const;

  // Blocks from this size up are kept; at most kKept of them, kKeptBytes in
  // all, so that a job's peak memory barely moves.
  static constexpr uint64_t kLargeBytes = 64 * 1024;
  static constexpr int kKept = 4;
  static constexpr uint64_t kKeptBytes = 4 * 1024 * 1024;

 private:
  void* kept_[kKept] = {};
  uint64_t kept_bytes_[kKept] = {};
};

}  // namespace cip
