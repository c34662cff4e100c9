/*
 * Enlarges the height by a whole factor by writing each source line factor_ times. initiate asks
 * for source blocks of one line and destination blocks of factor_ lines, so each execute turns one
 * source line into one full block.
 */
#include "core/scale/source/cip_scaleheightireengine.h"

#include <cstring>

#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightIREEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                        uint64_t factor) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightIREEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src, dst)) return false;
  if (factor == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightIREEngine::initiate()");
    return false;
  }
  if (!cip_scale_nn_format(src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightIREEngine::initiate()");
    return false;
  }
  uint64_t height = 0;
  uint64_t block = 0;
  line_bytes_ = src_header->line_bytes();
  if (line_bytes_ == 0 || !cip_mul(factor, src_header->height, &height) ||
      !cip_mul(line_bytes_, factor, &block)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightIREEngine::initiate()");
    return false;
  }
  factor_ = factor;
  height_ = height;
  header_.height = height;
  bool src_ok = src->block_bytes(line_bytes_);
  bool dst_ok = dst->block_bytes(block);
  return src_ok && dst_ok;
}

bool CIP_ScaleHeightIREEngine::execute() {
  if (lines_ >= height_) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  // The source line lands directly in the first line of the block, which is why the copies below
  // start at 1.
  if (!src_->get(out, nullptr)) {
    dst_->release(0);
    return false;
  }
  bool released_in = src_->release();
  for (uint64_t c = 1; c < factor_; ++c) memcpy(out + c * line_bytes_, out, line_bytes_);
  bool released_out = dst_->release(line_bytes_ * factor_);
  // lines_ counts output lines and height_ is a multiple of factor_, so it lands exactly on the
  // end: five lines by 3 go 3, 6, 9, 12, 15.
  lines_ += factor_;
  return released_in && released_out;
}

}  // namespace cip
