// A byte sink with absolute positions.
#pragma once
#include "core/tiff/tztiff_storage.h"

namespace cip {

class TZTIFF_OutputStorage : public TZTIFF_Storage {
 public:
  explicit TZTIFF_OutputStorage(TZTIFF_Allocator* allocator = nullptr) : TZTIFF_Storage(allocator) {}
  // Absolute; answers the position reached, 0 on failure.
  virtual uint64_t seek(uint64_t position) = 0;
  virtual uint64_t position() = 0;
  virtual bool good() = 0;
  virtual bool reserved() { return false; }
  virtual uint64_t write(const void* buffer, uint64_t n) = 0;
  virtual bool put(uint8_t value) { return write_byte(value); }
  virtual bool write_byte(uint8_t value) = 0;
  // Hands on bytes a storage may hold back; false when they could not go out.
  virtual bool flush() { return true; }
};

}  // namespace cip
