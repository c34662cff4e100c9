/*
 * Decodes the first GIF image into rows of palette indices, one row for each execute. Rows of a
 * plain image are decoded straight into the destination block; an interlaced image is decoded
 * whole on the first row, put in display order in display_ and copied out from there. Rows the
 * data does not reach are filled with kMissingValue and a warning is reported.
 */
#include "core/gif/source/cip_readgifengine.h"

#include <cstring>

#include "core/gif/source/cip_gifinfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"
#include "wrapper/lzw/cip_lzwdecoderimpl.h"

namespace cip {

namespace {

// height x line bytes, or a size no manager gives when the product overflows.
uint64_t image_bytes(uint64_t height, uint64_t line_bytes) {
  uint64_t bytes = 0;
  return cip_mul(height, line_bytes, &bytes) ? bytes : UINT64_MAX;
}

// The most pixels LZW data of bytes can decode to: a code takes code_size + 1
// bits at least, and a code's string is at most one longer than the codes
// before it and never longer than the 4096-entry table.
uint64_t most_pixels(uint64_t bytes, uint64_t code_size) {
  // The cap keeps the multiplication by 8 below from overflowing.
  if (bytes > (uint64_t{1} << 56)) bytes = uint64_t{1} << 56;
  // The added one covers the division's rounding: 10 bytes at code size 8 give 80 / 9 + 1 = 9
  // codes, so at most 9 * 10 / 2 = 45 pixels.
  const uint64_t codes = bytes * 8 / (code_size + 1) + 1;
  // Strings growing by one pixel per code give the triangular sum. At 8191 codes it equals 4096
  // pixels per code, and beyond that the table limit is the lower bound.
  if (codes < 8192) return codes * (codes + 1) / 2;
  uint64_t most = 0;
  return cip_mul(codes, 4096, &most) ? most : UINT64_MAX;
}

}  // namespace

bool CIP_ReadGIFEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst,
                                 const CIP_GIFInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadGIFEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, header, dst)) return false;
  if (!check(info)) return false;
  // A size that the remaining bytes could not possibly fill is refused before the decoder and the
  // display memory are made.
  if (image_bytes(header_.height, header_.line_bytes()) > most_pixels(bytes_left(storage), info.lzw_code_size())) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadGIFEngine::initiate()");
    return false;
  }
  decoder_ = manager_->create_initiated<CIP_LZWDecoderImpl>(storage, info.lzw_code_size(), 1, false, nullptr);
  if (!decoder_) return false;
  line_bytes_ = header_.line_bytes();
  if (line_bytes_ == 0) return false;
  interlaced_ = info.interlaced() ? 1 : 0;
  if (interlaced_) {
    display_ = static_cast<uint8_t*>(manager_->allocate(image_bytes(header_.height, line_bytes_)));
    if (!display_) return false;
  }
  return dst->block_bytes(line_bytes_);
}

// Looks at the header in info, which still says LZW; the engine's own header_ is already marked
// raw.
bool CIP_ReadGIFEngine::check(const CIP_GIFInfo& info) {
  const CIP_Header& h = info.header();
  if (h.palette().empty() || !h.palette().is_valid() || h.bits_per_sample != 8 || h.samples_per_pixel != 1 ||
      h.encode_type() != CIP_EncodeType_lzw::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadGIFEngine::check()");
    return false;
  }
  return true;
}

bool CIP_ReadGIFEngine::terminate() {
  // The result is held back so that a failure here does not keep the display memory and the base
  // class from being cleaned up.
  const bool decoder = cip_destroy(decoder_);
  decoder_ = nullptr;
  if (display_) manager_->deallocate(display_);
  display_ = nullptr;
  return CIP_ReadEngine::terminate() && decoder;
}

bool CIP_ReadGIFEngine::execute() {
  if (rows_ >= header_.height) return false;
  uint8_t* row = dst_->get();
  if (!row) return false;
  if (!execute(row)) {
    dst_->release(0);
    return false;
  }
  ++rows_;
  return dst_->release(line_bytes_);
}

bool CIP_ReadGIFEngine::execute(uint8_t* row) {
  if (!interlaced_) {
    uint64_t length = line_bytes_;
    if (decoder_->decode(row, &length)) return true;
    // A failed row with a length of zero is filled, within limits on the total bytes and lines
    // filled; any other length is an error.
    filled_ += line_bytes_;
    if (length != 0 || filled_ > kMaxFillBytes || ++filled_lines_ > kMaxFillLines) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadGIFEngine::execute()");
      return false;
    }
    memset(row, kMissingValue, line_bytes_);
    CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_ReadGIFEngine::execute()");
    return true;
  }
  if (rows_ == 0 && !decode_for_interlace()) return false;
  memcpy(row, display_ + rows_ * line_bytes_, line_bytes_);
  if (rows_ == first_short_row_ && pending_warning_ != CIP_STATUS_NONE)
    CIP_REPORT(manager_, pending_warning_, "CIP_ReadGIFEngine::execute()");
  return true;
}

// Rows arrive in the order of the four passes, so they go to a temporary image first and are then
// spread over display_. Both images exist together until the spreading is done.
bool CIP_ReadGIFEngine::decode_for_interlace() {
  auto* decoded = static_cast<uint8_t*>(manager_->allocate(image_bytes(header_.height, line_bytes_)));
  if (!decoded) return false;
  for (uint64_t y = 0; y < header_.height; ++y) {
    uint8_t* row = decoded + y * line_bytes_;
    uint64_t length = line_bytes_;
    if (decoder_->decode(row, &length)) continue;
    if (length != 0) {
      manager_->deallocate(decoded);
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadGIFEngine::decode_for_interlace()");
      return false;
    }
    memset(row, kMissingValue, line_bytes_);
    if (pending_warning_ == CIP_STATUS_NONE) {
      first_short_row_ = y;
      pending_warning_ = CIP_STATUS_WARNING_SHORT_DATA;
    }
  }
  // Counts decoded rows across all four passes. For a height of 10 they place rows 0 and 8, then
  // 4, then 2 and 6, then 1, 3, 5, 7 and 9: ten in all, so each display row is written once.
  uint64_t next = 0;
  scatter_rows(decoded, next, 0, 8);
  scatter_rows(decoded, next, 4, 8);
  scatter_rows(decoded, next, 2, 4);
  scatter_rows(decoded, next, 1, 2);
  manager_->deallocate(decoded);
  return true;
}

// Since next is a reference, each pass goes on from the decoded row where the one before stopped.
// A pass whose start lies beyond the height copies nothing.
void CIP_ReadGIFEngine::scatter_rows(const uint8_t* decoded, uint64_t& next, uint64_t start, uint64_t step) {
  for (uint64_t y = start; y < header_.height; y += step, ++next)
    memcpy(display_ + y * line_bytes_, decoded + next * line_bytes_, line_bytes_);
}

}  // namespace cip
