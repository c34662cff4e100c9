// Base of the byte storages the TIFF structure library reads and writes.
#pragma once
#include "core/tiff/tztiff_base.h"

namespace cip {

class TZTIFF_Storage : public TZTIFF_Base {
 public:
  explicit TZTIFF_Storage(TZTIFF_Allocator* allocator = nullptr) : TZTIFF_Base(allocator) {}
};

}  // namespace cip
