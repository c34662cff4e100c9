/*
 * Scales a line's width by nearest neighbour: initiate turns the width ratio into a table of
 * source positions, and execute copies one pixel per entry, so the per-line work does no ratio
 * arithmetic. Entries are byte offsets for whole-byte pixels and bit indexes for 1-bit lines, and
 * execute picks the copy loop to match. execute relies on a successful initiate, and terminate
 * gives the table back before the base class ends.
 */
#include "core/scale/source/cip_scalewidthnnengine.h"

#include <cstring>

#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleWidthNNEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                      CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthNNEngine::initiate()");
    return false;
  }
  if (!CIP_ScaleWidthEngine::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  if (!cip_scale_nn_format(src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthNNEngine::initiate()");
    return false;
  }
  uint64_t table_bytes = 0;
  if (src_line_bytes_ == 0 || dst_line_bytes_ == 0 || !cip_mul(width, sizeof(uint64_t), &table_bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthNNEngine::initiate()");
    return false;
  }
  bits_ = src_header->bits_per_sample;
  // Rounds up to whole bytes: three 8-bit samples give (24 + 7) / 8 = 3, and a 1-bit pixel gives
  // (1 + 7) / 8 = 1.
  pixel_bytes_ = (samples_per_pixel_ * bits_ + 7) / 8;
  offsets_ = static_cast<uint64_t*>(manager_->allocate(table_bytes));
  if (!offsets_) return false;
  // A 1-bit pixel counts as one unit: its entry is the source bit index.
  cip_scale_nn_offsets(offsets_, old_width_, new_width_, pixel_bytes_);
  return true;
}

bool CIP_ScaleWidthNNEngine::terminate() {
  if (offsets_) manager_->deallocate(offsets_);
  // Cleared so that a repeated call does not free the table twice.
  offsets_ = nullptr;
  return CIP_ScaleWidthEngine::terminate();
}

bool CIP_ScaleWidthNNEngine::execute() {
  const uint8_t* in;
  uint8_t* out;
  if (!take_blocks(in, out)) return false;
  const uint64_t* t = offsets_;
  const uint64_t n = new_width_;
  if (bits_ == 1) {
    cip_scale_nn_gather_bits(in, out, t, n);
  } else {
    switch (pixel_bytes_) {
      case 1:
        for (uint64_t i = 0; i < n; ++i) out[i] = in[t[i]];
        break;
      case 2:
        for (uint64_t i = 0; i < n; ++i, out += 2) memcpy(out, in + t[i], 2);
        break;
      case 3:
        for (uint64_t i = 0; i < n; ++i, out += 3) memcpy(out, in + t[i], 3);
        break;
      case 4:
        for (uint64_t i = 0; i < n; ++i, out += 4) memcpy(out, in + t[i], 4);
        break;
      default:
        for (uint64_t i = 0; i < n; ++i, out += pixel_bytes_) memcpy(out, in + t[i], pixel_bytes_);
        break;
    }
  }
  // Both releases run before their results are combined, so a failure on the input does not skip
  // the output.
  bool released_in = src_->release();
  bool released_out = dst_->release(dst_line_bytes_);
  return released_in && released_out;
}

}  // namespace cip
