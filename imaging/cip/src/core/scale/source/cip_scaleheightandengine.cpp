/*
 * Shrinks the height of a 1-bit image by ANDing the source lines of one cell into each output
 * line, so a bit stays set only if it is set in every line of its cell. initiate fixes the ratio
 * and the block sizes; each execute then produces one line through combine and moves position_ on
 * by step_. The source is read forward only, with src_lines_ carried from one call to the next.
 */
#include "core/scale/source/cip_scaleheightandengine.h"

#include <cstring>

#include "core/scale/source/cip_scalewidthorengine.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightANDEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                        CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightANDEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightANDEngine::initiate()");
    return false;
  }
  if (!cip_scale_orand_format(src_header) || src_header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightANDEngine::initiate()");
    return false;
  }
  new_height_ = height;
  old_height_ = src_header->height;
  header_.height = height;
  step_ = static_cast<double>(src_header->height) / static_cast<double>(height);
  position_ = 0;
  const uint64_t bytes = src_header->line_bytes();
  bool src_ok = src_buffer->block_bytes(bytes);
  bool dst_ok = dst_buffer->block_bytes(bytes);
  return src_ok && dst_ok;
}

// The first line of the cell copied into out, the others ANDed into it; one
// source line is held at a time.
bool CIP_ScaleHeightANDEngine::combine(uint8_t* out, uint64_t bytes) {
  const uint8_t* in = src_->get(nullptr);
  if (!in) return false;
  ++src_lines_;
  memcpy(out, in, bytes);
  // position_ still marks the start of this cell, because execute advances it after combine. Five
  // lines reduced to two give a step of 2.5, so the ends passed in are 2.5 and then 5.
  const uint64_t end = cip_scale_cell_bound(step_ + position_, old_height_);
  for (; src_lines_ < end; ++src_lines_) {
    if (!src_->release()) return false;
    in = src_->get(nullptr);
    if (!in) return false;
    for (uint64_t i = 0; i < bytes; ++i) out[i] &= in[i];
  }
  return src_->release();
}

bool CIP_ScaleHeightANDEngine::execute() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  uint8_t* out = dst_->get();
  if (!out) return false;
  const uint64_t bytes = header_.line_bytes();
  bool combined = combine(out, bytes);
  // The block is handed back on failure too, with zero bytes in it.
  bool released = dst_->release(combined ? bytes : 0);
  position_ += step_;
  return combined && released;
}

}  // namespace cip
