// Root of the TIFF structure library's classes. The library knows nothing of
// the pipeline; it talks to byte storages and an allocator its caller supplies.
#pragma once
#include <cstddef>
#include <cstdint>

namespace cip {

class TZTIFF_BasicTypes {
 public:
  virtual ~TZTIFF_BasicTypes() = default;
};

}  // namespace cip
