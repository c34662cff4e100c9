// The part every concrete tag shares: the 12-byte entry itself.
#pragma once
#include "core/tiff/tztiff_tag.h"

namespace cip {

// What every concrete tag shares: the entry itself.
class TZTIFF_TagInternal : public TZTIFF_Tag {
 public:
  explicit TZTIFF_TagInternal(TZTIFF_Allocator* allocator) : TZTIFF_Tag(allocator) {}
  // Decided on the 64-bit size, so a count that wraps 32 bits is never inline.
  bool is_offset() const override { return byte_count64() > 4; }
  uint32_t byte_count() const override { return static_cast<uint32_t>(byte_count64()); }
  uint64_t byte_count64() const { return static_cast<uint64_t>(count) * element_size(); }
  TZTIFF_Status load_entry(TZTIFF_ValueInputStorage& in) override;
  TZTIFF_Status save_entry(TZTIFF_ValueOutputStorage& out) override;
};

}  // namespace cip
