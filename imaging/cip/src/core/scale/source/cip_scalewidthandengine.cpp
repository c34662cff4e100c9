/*
 * Reduces the width of 1-bit lines, setting an output bit only if its whole source cell is set.
 * initiate tabulates the cell bounds once, and execute tests the source bits between neighbouring
 * bounds for each output pixel. One source line is used per output line, and the height does not
 * change.
 */
#include "core/scale/source/cip_scalewidthandengine.h"

#include <cstring>

#include "core/scale/source/cip_scalewidthorengine.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// True when every bit from .. to - 1 of the line is set.
bool all_set(const uint8_t* line, uint64_t from, uint64_t to) {
  // Single bits are tested up to a byte boundary, then whole bytes, then the remaining bits. For
  // bits 5 to 17 that is 5 to 7, byte 1, then 16 and 17. Bit 0 is the highest bit of the first
  // byte. An empty range counts as set.
  while (from < to && from % 8 != 0) {
    if (!(line[from / 8] & (0x80 >> (from % 8)))) return false;
    ++from;
  }
  for (; from + 8 <= to; from += 8)
    if (line[from / 8] != 0xFF) return false;
  for (; from < to; ++from)
    if (!(line[from / 8] & (0x80 >> (from % 8)))) return false;
  return true;
}

}  // namespace

bool CIP_ScaleWidthANDEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                       CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthANDEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (width == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthANDEngine::initiate()");
    return false;
  }
  if (!cip_scale_orand_format(src_header) || src_header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthANDEngine::initiate()");
    return false;
  }
  lines_to_produce_ = src_header->height;
  uint64_t entries = 0;
  // Cell k ends where cell k + 1 begins, so width cells need width + 1 bounds. The largest 64-bit
  // width would wrap to 0 entries and is refused.
  if (!cip_add(width, 1, &entries)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthANDEngine::initiate()");
    return false;
  }
  if (!bounds_.resize(entries)) return false;
  cip_scale_cell_bounds(bounds_.data(), src_header->width, width);
  header_.width = width;
  bool src_ok = src_buffer->block_bytes(src_header->line_bytes());
  bool dst_ok = dst_buffer->block_bytes(header_.line_bytes());
  return src_ok && dst_ok;
}

bool CIP_ScaleWidthANDEngine::execute() {
  if (lines_produced_ >= lines_to_produce_) return false;
  ++lines_produced_;
  const uint8_t* in;
  uint8_t* out;
  if (!take_blocks(in, out)) return false;
  const uint64_t width = header_.width, bytes = header_.line_bytes();
  // Cleared first, so the pad bits of the last byte stay 0.
  memset(out, 0, bytes);
  for (uint64_t k = 0; k < width; ++k)
    if (all_set(in, bounds_[k], bounds_[k + 1])) out[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
  // Both blocks are released before the results are combined, so one failure does not prevent the
  // other release.
  bool released_in = src_->release();
  bool released_out = dst_->release(bytes);
  return released_in && released_out;
}

}  // namespace cip
