// Makes the tag object whose value storage fits a field type.
#pragma once
#include "core/tiff/tztiff_tag_t.h"

namespace cip {

class TZTIFF_TagFactory : public TZTIFF_Base {
 public:
  explicit TZTIFF_TagFactory(TZTIFF_Allocator* allocator = nullptr) : TZTIFF_Base(allocator) {}
  // Null for a type above 13 or when memory runs out.
  TZTIFF_Tag* create_tag(uint16_t tag, uint16_t type);

 private:
  template <class T>
  TZTIFF_Tag* make(uint16_t tag, uint16_t type);
};

}  // namespace cip
