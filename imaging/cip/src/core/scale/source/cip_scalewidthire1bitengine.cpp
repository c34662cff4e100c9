/*
 * Widens 1-bit lines by table lookup. initiate() checks the format, computes the sizes and builds
 * a table that maps each source byte to its factor_ output bytes. execute() reads the source line
 * into the output block itself and expands it there from the end to the start; terminate() frees
 * the table.
 */
#include "core/scale/source/cip_scalewidthire1bitengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleWidthIRE1BitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                           uint64_t factor) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthIRE1BitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src, dst)) return false;
  if (factor == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE1BitEngine::initiate()");
    return false;
  }
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 || !src_header->is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthIRE1BitEngine::initiate()");
    return false;
  }
  uint64_t width = 0;
  uint64_t table_bytes = 0;
  if (!cip_mul(factor, src_header->width, &width) || !cip_mul(factor, 256, &table_bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE1BitEngine::initiate()");
    return false;
  }
  header_.width = width;
  factor_ = factor;
  old_width_ = src_header->width;
  src_line_bytes_ = src_header->line_bytes();
  dst_line_bytes_ = header_.line_bytes();
  // A line of at least one byte is required: execute() computes src_line_bytes_ - 1, which would
  // wrap at 0.
  if (src_line_bytes_ == 0 || dst_line_bytes_ == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE1BitEngine::initiate()");
    return false;
  }
  // The memory must start zeroed, because the loop below only sets bits and never clears them.
  table_ = static_cast<uint8_t*>(manager_->callocate(table_bytes));
  if (!table_) return false;
  // One bit writer over the whole table: every bit of every byte value, factor times.
  uint64_t bit = 0;
  // Eight source bits give 8 x factor output bits, so entry v starts at byte factor x v. With
  // factor 3, v = 0x80 becomes E0 00 00.
  for (unsigned v = 0; v < 256; ++v)
    for (int k = 7; k >= 0; --k) {
      bool set = (v >> k) & 1u;
      for (uint64_t c = 0; c < factor; ++c, ++bit)
        if (set) table_[bit >> 3] |= static_cast<uint8_t>(0x80u >> (bit & 7));
    }
  bool src_ok = src->block_bytes(src_line_bytes_);
  bool dst_ok = dst->block_bytes(dst_line_bytes_);
  return src_ok && dst_ok;
}

bool CIP_ScaleWidthIRE1BitEngine::terminate() {
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

bool CIP_ScaleWidthIRE1BitEngine::execute() {
  uint8_t* out = dst_->get();
  if (!out) return false;
  if (!src_->get(out, nullptr)) {
    dst_->release(0);
    return false;
  }
  bool released_in = src_->release();
  // Backwards, so that no source byte is overwritten before it is read:
  // byte i expands to bytes factor * i onwards, never below i.
  uint64_t write = factor_ * (src_line_bytes_ - 1);
  uint64_t read = src_line_bytes_;
  uint64_t rest = old_width_ % 8;
  // A partial last byte comes first. For rest 3 the mask keeps the top three bits, so padding bits
  // in the source do not reach the output; with factor 3 only (9 + 7) / 8 = 2 bytes are copied,
  // which stays inside the output line.
  if (rest) {
    --read;
    uint8_t last = static_cast<uint8_t>(out[read] & (0xFF00u >> rest));
    memcpy(out + write, table_ + factor_ * last, (factor_ * rest + 7) / 8);
    write -= factor_;
  }
  // out[read] is fetched before memcpy writes, so for byte 0 source and target may coincide. After
  // that byte write wraps, but it is not used again.
  for (uint64_t n = old_width_ / 8; n > 0; --n) {
    --read;
    memcpy(out + write, table_ + factor_ * out[read], factor_);
    write -= factor_;
  }
  bool released_out = dst_->release(dst_line_bytes_);
  return released_in && released_out;
}

bool CIP_ScaleWidthIRE1BitEngine::skip() { return src_->skip(); }

}  // namespace cip
