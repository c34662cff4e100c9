// The allocator used when none is given.
#pragma once
#include "core/tiff/tztiff_allocator.h"

namespace cip {

// Stands in when no allocator is given. The image library always passes the
// manager's allocator, so this one hands out nothing rather than heap memory.
class TZTIFF_DefaultAllocator : public TZTIFF_Allocator {
 public:
  void* allocate(size_t) override { return nullptr; }
  void free(void*) override {}
  void* allocate_zeroed(size_t) override { return nullptr; }
};

}  // namespace cip
