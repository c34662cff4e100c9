/*
 * Crops 1-bit lines by copying bytes. The initiate step accepts only windows that start on a byte
 * boundary, which process_line relies on.
 */
#include "core/crop/source/cip_cropwidth1bitbsengine.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropWidth1BitBSEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                         uint64_t x, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_CropWidth1BitBSEngine::initiate()");
    return false;
  }
  if (!CIP_CropWidth1BitEngine::initiate(src_header, src, dst, x, width)) return false;
  // With 3 samples a pixel, x = 8 starts at bit 24 and passes; x = 4 starts at bit 12 and is
  // refused.
  if (x_ * src_header->samples_per_pixel % 8 != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropWidth1BitBSEngine::initiate()");
    return false;
  }
  return true;
}

bool CIP_CropWidth1BitBSEngine::process_line(const uint8_t* input, uint8_t* output) {
  memcpy(output, input + src_offset_, dst_line_bytes_);
  // Clears the neighbouring columns copied along in the last byte.
  output[dst_line_bytes_ - 1] &= last_byte_mask_;
  return true;
}

}  // namespace cip
