/*
 * Crops a run-length coded bilevel image without expanding it to pixels. initiate() checks the
 * rectangle, clips it to the image and keeps its inclusive bounds. Each execute() then reads one
 * input line and either drops it, above the rectangle, or writes its runs clipped and shifted to
 * the new left edge. consumed_ counts the lines read and decides which of the two happens.
 */
#include "core/tzrle/cip_croptzrleengine.h"

#include <algorithm>

#include "core/tzrle/cip_tzrleformat.h"
#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                   CIP_DstBuffer* dst_buffer, uint32_t x, uint32_t y, uint32_t width,
                                   uint32_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_CropTZRLEEngine::initiate()");
    return false;
  }
  if (src_header && (x >= src_header->width || y >= src_header->height || width == 0 || height == 0)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropTZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint64_t w = src_header->width, h = src_header->height;
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->encode_type() != CIP_EncodeType_tz_rle::instance() || w > 0xFFFFFFFFull || h > 0xFFFFFFFFull) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropTZRLEEngine::initiate()");
    return false;
  }
  // Compared in 64 bits: x + width may pass 2^32.
  uint64_t out_width = std::min<uint64_t>(width, w - x);
  uint64_t out_height = std::min<uint64_t>(height, h - y);
  if (!cip_line_fits(cip_tzrle_line_bytes(out_width))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropTZRLEEngine::initiate()");
    return false;
  }
  x0_ = x;
  // Inclusive, and it fits 32 bits because out_width is at most w - x, which makes x1_ at most w -
  // 1.
  x1_ = static_cast<uint32_t>(x + out_width - 1);
  y0_ = y;
  y1_ = static_cast<uint32_t>(y + out_height - 1);
  header_.width = out_width;
  header_.height = out_height;
  line_ = manager_->create_initiated<CIP_TZRLELine>(src_buffer, src_header);
  if (!line_) return false;
  return dst_buffer->block_bytes(cip_tzrle_line_bytes(out_width));
}

bool CIP_CropTZRLEEngine::terminate() {
  if (line_) {
    // Cleared before the destroy, so a second terminate() finds nothing to do.
    CIP_TZRLELine* line = line_;
    line_ = nullptr;
    line->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_CropTZRLEEngine::execute() {
  // Lines below the rectangle are never read.
  if (!line_ || consumed_ > y1_) return false;
  // A line that cannot be read ends the engine, above the rectangle too: an
  // input that ended early must not be stepped through line by line.
  if (!line_->get_next_line() || manager_->has_error()) return false;
  // True without output means carry on: with y0_ = 2 the first two calls only consume a line.
  if (consumed_++ < y0_) return true;
  CIP_TZRLERunVector out(manager_);
  CIP_TZRLERunVector& in = line_->runs();
  uint32_t start = 0, end = 0;
  while (in.next(&start, &end)) {
    // Run ends are inclusive. With x0_ = 10 and x1_ = 19, a run 5 to 12 becomes 0 to 2, and a run
    // 20 to 30 is dropped.
    if (start > end || end < x0_ || start > x1_) continue;
    if (!out.push(std::max(start, x0_) - x0_, std::min(end, x1_) - x0_)) return false;
  }
  return out.write(dst_);
}

}  // namespace cip
