#include "core/crop/source/cip_cropwidthengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropWidthEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t x,
                                   uint64_t width) {
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src, dst)) return false;
  uint64_t total = src_header->width;
  if (x >= total || width == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropWidthEngine::initiate()");
    return false;
  }
  // Compared as a difference: x + width could wrap.
  if (width > total - x) width = total - x;
  x_ = x;
  width_ = width;
  header_.width = width;
  dst_line_bytes_ = header_.line_bytes();
  // The input line size did not overflow and x < width, so neither does this.
  src_offset_ = x * src_header->samples_per_pixel * src_header->bits_per_sample / 8;
  return dst->block_bytes(dst_line_bytes_);
}

}  // namespace cip
