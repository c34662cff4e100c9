/*
 * Shrinks a 1-bit line by giving each output pixel a cell of source pixels and setting it when a
 * bit in that cell is set. initiate computes the cell boundaries once, one more than there are
 * output pixels, so that neighbouring cells share a boundary. execute then tests the bits between
 * each pair of boundaries for every line.
 */
#include "core/scale/source/cip_scalewidthorengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

uint64_t cip_scale_cell_bound(double x, uint64_t limit) {
  const double v = x + 0.5;
  // Written as a negation so that a NaN, which fails every ordered comparison, also gives 0.
  if (!(v > 0.0)) return 0;
  // The limit is 2^64: converting a double this large to uint64_t is undefined, so it is caught
  // before the cast.
  if (v >= 18446744073709551616.0) return limit;
  const uint64_t b = static_cast<uint32_t>(static_cast<uint64_t>(v));
  return b < limit ? b : limit;
}

void cip_scale_cell_bounds(uint64_t* bounds, uint64_t old_size, uint64_t new_size) {
  // From 5 pixels to 2 the step is 2.5 and x runs 0, 2.5, 5, which gives the bounds 0, 3, 5:
  // pixels 0 to 2 form the first cell, 3 and 4 the second.
  const double step = static_cast<double>(old_size) / static_cast<double>(new_size);
  double x = 0;
  for (uint64_t k = 0; k <= new_size; ++k, x += step) bounds[k] = cip_scale_cell_bound(x, old_size);
}

bool cip_scale_orand_format(const CIP_Header* header) {
  return header->bits_per_sample == 1 && header->samples_per_pixel == 1 && header->is_raw() &&
         header->palette().empty();
}

namespace {

// True when any bit from .. to - 1 of the line is set.
bool any_set(const uint8_t* line, uint64_t from, uint64_t to) {
  // Single bits up to a byte boundary, then whole bytes, then the remaining bits: for 3 to 21
  // these are bits 3 to 7, byte 1, and bits 16 to 20. An empty range gives false.
  while (from < to && from % 8 != 0) {
    if (line[from / 8] & (0x80 >> (from % 8))) return true;
    ++from;
  }
  for (; from + 8 <= to; from += 8)
    if (line[from / 8]) return true;
  for (; from < to; ++from)
    if (line[from / 8] & (0x80 >> (from % 8))) return true;
  return false;
}

}  // namespace

bool CIP_ScaleWidthOREngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                      CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthOREngine::initiate()");
    return false;
  }
  if (!CIP_ScaleWidthEngine::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  if (!cip_scale_orand_format(src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthOREngine::initiate()");
    return false;
  }
  uint64_t entries = 0, table_bytes = 0;
  if (!cip_add(width, 1, &entries) || !cip_mul(entries, sizeof(uint64_t), &table_bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthOREngine::initiate()");
    return false;
  }
  bounds_ = static_cast<uint64_t*>(manager_->allocate(table_bytes));
  if (!bounds_) return false;
  cip_scale_cell_bounds(bounds_, old_width_, new_width_);
  return true;
}

bool CIP_ScaleWidthOREngine::terminate() {
  if (bounds_) manager_->deallocate(bounds_);
  bounds_ = nullptr;
  return CIP_ScaleWidthEngine::terminate();
}

bool CIP_ScaleWidthOREngine::execute() {
  const uint8_t* in;
  uint8_t* out;
  if (!take_blocks(in, out)) return false;
  // Cleared first, so the pad bits of the last byte stay 0.
  memset(out, 0, dst_line_bytes_);
  for (uint64_t k = 0; k < new_width_; ++k)
    if (any_set(in, bounds_[k], bounds_[k + 1])) out[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
  bool released_in = src_->release();
  bool released_out = dst_->release(dst_line_bytes_);
  return released_in && released_out;
}

}  // namespace cip
