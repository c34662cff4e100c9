// Reads a TIFF header from an input storage.
#pragma once
#include "framework/base/cip_root.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

class CIP_TIFFImageFileHeader : public CIP_Utility {
 public:
  enum EndianType : int32_t { big_endian = 0, little_endian = 1 };

  explicit CIP_TIFFImageFileHeader(CIP_Manager* manager) : CIP_Utility(manager) {}
  // Reads the header at the storage's position; a non-TIFF mark fails silently.
  bool load(CIP_InputStorage* storage);
  EndianType endian() const { return endian_; }
  int32_t first_ifd_offset() const { return first_ifd_offset_; }

 private:
  EndianType endian_ = little_endian;
  int32_t first_ifd_offset_ = 0;
};

}  // namespace cip
