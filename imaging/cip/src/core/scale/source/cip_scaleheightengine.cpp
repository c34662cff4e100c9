/*
 * Does the setup the height engines share: it stores both heights, their ratio and the line size,
 * and asks both buffers for blocks of one line. A height of zero is refused before step_ is
 * computed, as it is the divisor.
 */
#include "core/scale/source/cip_scaleheightengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                                     uint64_t height) {
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightEngine::initiate()");
    return false;
  }
  header_.height = height;
  old_height_ = src_header->height;
  new_height_ = height;
  line_bytes_ = src_header->line_bytes();
  step_ = static_cast<double>(old_height_) / static_cast<double>(new_height_);
  if (!src_buffer->block_bytes(line_bytes_)) return false;
  return dst_buffer->block_bytes(line_bytes_);
}

}  // namespace cip
