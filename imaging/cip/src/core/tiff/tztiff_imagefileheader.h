// The 8-byte TIFF header: byte-order mark, version, first directory offset.
#pragma once
#include "core/tiff/tztiff_inputstorage.h"
#include "core/tiff/tztiff_outputstorage.h"

namespace cip {

class TZTIFF_ImageFileHeader : public TZTIFF_Base {
 public:
  explicit TZTIFF_ImageFileHeader(TZTIFF_Allocator* allocator = nullptr) : TZTIFF_Base(allocator) {}
  // Reads the header at the input's current position.
  TZTIFF_Status load(TZTIFF_InputStorage& in);
  // Writes the header at the output's current position with mark 0x4949 or 0x4D4D.
  TZTIFF_Status save(TZTIFF_OutputStorage& out, uint16_t mark);

  uint16_t byte_order = 0;
  uint16_t version = 42;
  uint32_t first_ifd_offset = 8;
};

}  // namespace cip
