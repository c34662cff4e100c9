/*
 * Turns each packed input byte into two output bytes through a lookup table, high nibble first.
 * initiate() checks the page and fills the table, process_line() only reads it, and terminate()
 * gives it back.
 */
#include "core/tiff/cip_convertbits4to8engine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ConvertBits4To8Engine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                         CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertBits4To8Engine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->is_raw() || src_header->bits_per_sample != 4) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertBits4To8Engine::initiate()");
    return false;
  }
  if (!cip_mul(uint64_t{src_header->samples_per_pixel}, src_header->width, &samples_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertBits4To8Engine::initiate()");
    return false;
  }
  // Must precede line_bytes() below, which sizes the output block for the widened line.
  header_.bits_per_sample = 8;
  table_ = static_cast<uint8_t*>(manager_->allocate(512));
  if (!table_) return false;
  // Palette indices stay indices; other samples span 0..255.
  const unsigned scale = header_.palette().empty() ? 17u : 1u;
  // Byte 0x3F gives 3 and 15 for a palette, otherwise 3 * 17 = 51 and 15 * 17 = 255.
  for (unsigned b = 0; b < 256; ++b) {
    table_[2 * b] = static_cast<uint8_t>((b >> 4) * scale);
    table_[2 * b + 1] = static_cast<uint8_t>((b & 0xF) * scale);
  }
  uint64_t line = header_.line_bytes();
  return line != 0 && dst_buffer->block_bytes(line);
}

bool CIP_ConvertBits4To8Engine::terminate() {
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  return CIP_ProcessLineToLineEngine::terminate();
}

bool CIP_ConvertBits4To8Engine::process_line(const uint8_t* input, uint8_t* output) {
  uint64_t pairs = samples_ / 2;
  for (uint64_t i = 0; i < pairs; ++i) {
    const uint8_t* t = table_ + 2 * input[i];
    output[2 * i] = t[0];
    output[2 * i + 1] = t[1];
  }
  // An odd last sample sits in the high nibble: with 5 samples, pairs is 2 and input[2] fills
  // output[4].
  if (samples_ & 1) output[samples_ - 1] = table_[2 * input[pairs]];
  return true;
}

}  // namespace cip
