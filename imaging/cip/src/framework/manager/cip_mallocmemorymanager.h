#pragma once
#include <cstdint>
#include <cstdlib>

#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_MallocMemoryManager : public CIP_MemoryManager {
 public:
  void* allocate(uint64_t bytes) override { return bytes > PTRDIFF_MAX ? nullptr : malloc(static_cast<size_t>(bytes)); }
  void* callocate(uint64_t bytes) override { return bytes > PTRDIFF_MAX ? nullptr : calloc(1, static_cast<size_t>(bytes)); }
  void deallocate(void* block) override { free(block); }
};

}  // namespace cip
