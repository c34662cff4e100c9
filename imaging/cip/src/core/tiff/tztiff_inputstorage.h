// A byte source with absolute positions.
#pragma once
#include "core/tiff/tztiff_storage.h"

namespace cip {

class TZTIFF_InputStorage : public TZTIFF_Storage {
 public:
  explicit TZTIFF_InputStorage(TZTIFF_Allocator* allocator = nullptr) : TZTIFF_Storage(allocator) {}
  // Absolute; answers the position reached.
  virtual uint64_t seek(uint64_t position) = 0;
  virtual uint64_t position() = 0;
  virtual bool good() = 0;
  virtual bool reserved() { return false; }
  virtual uint64_t read(void* buffer, uint64_t n) = 0;
  virtual bool get(uint8_t& out) { return read_byte(out); }
  virtual bool read_byte(uint8_t& out) = 0;
};

}  // namespace cip
