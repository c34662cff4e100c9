// Reads the value array of a tag of one storage type.
#pragma once
#include "core/tiff/tztiff_rational.h"
#include "core/tiff/tztiff_valueinputstorage.h"

namespace cip {

template <class T>
class TZTIFF_TagValueReader_T {
 public:
  // Reads count elements into values; answers the bytes read. A rational is
  // two 4-byte words, each in the file's order.
  uint64_t read(TZTIFF_ValueInputStorage& in, void* values, uint32_t count) const {
    if constexpr (tztiff_is_rational<T>::value) return in.read_array(values, 2ull * count, 4);
    return in.read_array(values, count, sizeof(T));
  }
};

}  // namespace cip
