// Base of the working classes: their allocator and status.
#pragma once
#include "core/tiff/tztiff_defaultallocator.h"
#include "core/tiff/tztiff_status.h"

namespace cip {

class TZTIFF_Base : public TZTIFF_BasicTypes {
 public:
  explicit TZTIFF_Base(TZTIFF_Allocator* allocator = nullptr) : allocator_(allocator ? allocator : &default_) {}
  TZTIFF_Base(const TZTIFF_Base&) = delete;
  TZTIFF_Base& operator=(const TZTIFF_Base&) = delete;
  TZTIFF_Allocator* allocator() const { return allocator_; }
  const TZTIFF_Status& status() const { return status_; }
  void set_status(int32_t code) { status_.code = code; }

 protected:
  // Allocations never throw out of the library.
  void* allocate(size_t bytes, bool zeroed = false) {
    try {
      return zeroed ? allocator_->allocate_zeroed(bytes) : allocator_->allocate(bytes);
    } catch (...) {
      return nullptr;
    }
  }

  TZTIFF_Allocator* allocator_;
  TZTIFF_DefaultAllocator default_;
  TZTIFF_Status status_;
};

}  // namespace cip
