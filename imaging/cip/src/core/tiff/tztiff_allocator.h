// Memory for tags and directories, supplied by the caller.
#pragma once
#include "core/tiff/tztiff_basictypes.h"

namespace cip {

class TZTIFF_Allocator : public TZTIFF_BasicTypes {
 public:
  virtual void* allocate(size_t bytes) = 0;
  virtual void free(void* block) = 0;
  virtual void* allocate_zeroed(size_t bytes) = 0;
};

}  // namespace cip
