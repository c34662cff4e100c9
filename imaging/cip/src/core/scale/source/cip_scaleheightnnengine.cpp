/*
 * Scales the height by copying, for each output line, the source line under its centre. execute
 * and skip count the output line, let walk move the source forward, then advance position_ by
 * step_, the source lines per output line. src_lines_ counts the source lines already taken.
 */
#include "core/scale/source/cip_scaleheightnnengine.h"

#include <cstring>

#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightNNEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                       CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightNNEngine::initiate()");
    return false;
  }
  if (!CIP_ScaleHeightEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  if (!cip_scale_nn_format(src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightNNEngine::initiate()");
    return false;
  }
  // Starts at the centre of the first output cell: 4 lines to 2 give step_ 2 and positions 1 and
  // 3.
  position_ = step_ * 0.5;
  return true;
}

bool CIP_ScaleHeightNNEngine::terminate() {
  // Stopping between repeats leaves a line held; it goes back before the base shuts down.
  if (held_ && src_) src_->release();
  held_ = nullptr;
  return CIP_ScaleHeightEngine::terminate();
}

// One output line's walk over the source; out null drops the line unwritten.
bool CIP_ScaleHeightNNEngine::walk(uint8_t* out) {
  const uint64_t p = cip_scale_nn_index(position_, old_height_);
  if (old_height_ > new_height_) {
    for (; src_lines_ < p; ++src_lines_)
      if (!src_->skip()) return false;
    ++src_lines_;
    if (!out) return src_->skip();
    if (!src_->get(out, nullptr)) return false;
    return src_->release();
  }
  // Unclamped: past the last line the held line must go.
  const uint64_t next = cip_scale_nn_whole(position_ + step_);
  if (src_lines_ > p) {
    // A failed fetch has already raised src_lines_, so the next repeat arrives here with held_
    // null.
    if (!held_) return false;
    if (out) memcpy(out, held_, line_bytes_);
    if (src_lines_ > next) return true;
    held_ = nullptr;
    return src_->release();
  }
  ++src_lines_;
  if (next < src_lines_) {
    held_ = src_->get(nullptr);
    if (!held_) return false;
    if (out) memcpy(out, held_, line_bytes_);
    return true;
  }
  if (!out) return src_->skip();
  if (!src_->get(out, nullptr)) return false;
  return src_->release();
}

bool CIP_ScaleHeightNNEngine::execute() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  uint8_t* out = dst_->get();
  if (!out) return false;
  bool walked = walk(out);
  bool released = dst_->release(walked ? line_bytes_ : 0);
  position_ += step_;
  return walked && released;
}

bool CIP_ScaleHeightNNEngine::skip() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  bool walked = walk(nullptr);
  position_ += step_;
  return walked;
}

}  // namespace cip
