/*
 * Shrinks the height by merging each run of source lines into one output line, so a bit set in one
 * of them is set in the result. execute has combine fill the output block, while skip passes over
 * the same lines; both use the same cell bound, which keeps src_lines_ in step whichever is
 * called.
 */
#include "core/scale/source/cip_scaleheightorengine.h"

#include "core/scale/source/cip_scalewidthorengine.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightOREngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                       CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightOREngine::initiate()");
    return false;
  }
  if (!CIP_ScaleHeightEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  if (!cip_scale_orand_format(src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightOREngine::initiate()");
    return false;
  }
  // position_ is the top edge of the output cell, not its centre.
  position_ = 0;
  return true;
}

// The first line of the cell copied into out, the others ORed into it.
bool CIP_ScaleHeightOREngine::combine(uint8_t* out) {
  if (!src_->get(out, nullptr)) return false;
  bool ok = src_->release();
  ++src_lines_;
  const uint64_t end = cip_scale_cell_bound(step_ + position_, old_height_);
  for (; src_lines_ < end; ++src_lines_) {
    const uint8_t* in = src_->get(nullptr);
    if (!in) return false;
    for (uint64_t i = 0; i < line_bytes_; ++i) out[i] |= in[i];
    // release stands first so that an earlier failure cannot stop this line from being given back.
    ok = src_->release() && ok;
  }
  return ok;
}

bool CIP_ScaleHeightOREngine::execute() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  uint8_t* out = dst_->get();
  if (!out) return false;
  bool combined = combine(out);
  bool released = dst_->release(combined ? line_bytes_ : 0);
  position_ += step_;
  return combined && released;
}

bool CIP_ScaleHeightOREngine::skip() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  if (!src_->skip()) return false;
  ++src_lines_;
  const uint64_t end = cip_scale_cell_bound(step_ + position_, old_height_);
  for (; src_lines_ < end; ++src_lines_)
    if (!src_->skip()) return false;
  position_ += step_;
  return true;
}

}  // namespace cip
