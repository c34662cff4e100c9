/*
 * Crops 1-bit lines whose window starts inside a byte. The initiate step turns the start bit into
 * two shifts that add up to 8, and process_line joins each output byte from two neighbouring input
 * bytes.
 */
#include "core/crop/source/cip_cropwidth1bitisengine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropWidth1BitISEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                         uint64_t x, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_CropWidth1BitISEngine::initiate()");
    return false;
  }
  if (!CIP_CropWidth1BitEngine::initiate(src_header, src, dst, x, width)) return false;
  uint64_t bit = x_ * src_header->samples_per_pixel % 8;
  // Bit 0 would make right_shift_ 8; such windows belong to the byte-copying engine.
  if (bit == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropWidth1BitISEngine::initiate()");
    return false;
  }
  src_line_bytes_ = src_header->line_bytes();
  left_shift_ = static_cast<uint8_t>(bit);
  right_shift_ = static_cast<uint8_t>(8 - bit);
  return true;
}

bool CIP_CropWidth1BitISEngine::process_line(const uint8_t* input, uint8_t* output) {
  const uint8_t* s = input + src_offset_;
  uint64_t m = dst_line_bytes_;
  // With bit 3, output[j] takes the low 5 bits of s[j] and the top 3 of s[j + 1].
  for (uint64_t j = 0; j + 1 < m; ++j)
    output[j] = static_cast<uint8_t>((s[j] << left_shift_) | (s[j + 1] >> right_shift_));
  // The last byte takes its tail from the next input byte only when the line has one.
  uint8_t last = static_cast<uint8_t>(s[m - 1] << left_shift_);
  // For a 2-byte line with src_offset_ 0 and m = 2, s[2] would lie past its end.
  if (src_offset_ + m < src_line_bytes_) last = static_cast<uint8_t>(last | (s[m] >> right_shift_));
  output[m - 1] = static_cast<uint8_t>(last & last_byte_mask_);
  return true;
}

}  // namespace cip
