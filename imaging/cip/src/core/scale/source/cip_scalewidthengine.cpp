/*
 * Prepares the state that width scalers share. initiate() runs the process engine's own initiate,
 * refuses width 0, then records both widths and line sizes and asks each buffer for blocks of one
 * line. Derived engines build on these fields.
 */
#include "core/scale/source/cip_scalewidthengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleWidthEngine::skip() { return src_ && src_->skip(); }

bool CIP_ScaleWidthEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                                    uint64_t width) {
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (width == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthEngine::initiate()");
    return false;
  }
  // Must be set before header_.line_bytes() is asked below, so that the output line size follows
  // the new width.
  header_.width = width;
  old_width_ = src_header->width;
  new_width_ = width;
  samples_per_pixel_ = src_header->samples_per_pixel;
  src_line_bytes_ = src_header->line_bytes();
  dst_line_bytes_ = header_.line_bytes();
  // Both setters are called, whatever the first answers.
  bool src_ok = src_buffer->block_bytes(src_line_bytes_);
  bool dst_ok = dst_buffer->block_bytes(dst_line_bytes_);
  return src_ok && dst_ok;
}

}  // namespace cip
