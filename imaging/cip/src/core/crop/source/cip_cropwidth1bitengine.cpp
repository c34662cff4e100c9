#include "core/crop/source/cip_cropwidth1bitengine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropWidth1BitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                       uint64_t x, uint64_t width) {
  if (!CIP_CropWidthEngine::initiate(src_header, src, dst, x, width)) return false;
  if (src_header->bits_per_sample != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropWidth1BitEngine::initiate()");
    return false;
  }
  // Bits are counted in samples: the last byte keeps its top c bits.
  uint64_t c = width_ * header_.samples_per_pixel % 8;
  last_byte_mask_ = c == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - c));
  return true;
}

}  // namespace cip
