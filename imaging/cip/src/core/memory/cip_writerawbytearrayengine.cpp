/*
 * Writes a raw image to the caller's array in one of two modes, chosen by the pad mask. With no
 * pad bits the whole image is requested as a single block; otherwise each line is its own block,
 * so its last byte can be masked. initiate() fixes the mode through the block size, and execute()
 * must follow the same test.
 */
#include "core/memory/cip_writerawbytearrayengine.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

uint8_t cip_last_byte_mask(const CIP_Header& header) {
  if (header.bits_per_sample >= 8) return 0xFF;
  const uint64_t d =
      (static_cast<uint64_t>(header.bits_per_sample) * header.samples_per_pixel * (header.width % 8)) % 8;
  if (d == 0) return 0xFF;
  return static_cast<uint8_t>((0xFFu << (8 - d)) & 0xFFu);
}

bool CIP_WriteRawByteArrayEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, uint8_t* data,
                                           uint64_t size, uint64_t* counter) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_WriteRawByteArrayEngine::initiate()");
    return false;
  }
  if (!CIP_AnalyzeEngine::initiate(src_header, src_buffer)) return false;
  if (!src_header->is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_WriteRawByteArrayEngine::initiate()");
    return false;
  }
  if (!data || size == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteRawByteArrayEngine::initiate()");
    return false;
  }
  position_ = data;
  left_ = size;
  lines_expected_ = src_header->height;
  mask_ = cip_last_byte_mask(*src_header);
  counter_ = counter ? counter : &own_counter_;
  *counter_ = 0;
  const uint64_t line = src_header->line_bytes();
  uint64_t image = 0;
  if (!cip_mul(line, src_header->height, &image)) {
    // Larger than any buffer: the image can only be taken line by line.
    too_small_ = true;
    // Without pad bits the image would have to be one block, and its size does not fit in 64 bits.
    if (mask_ == 0xFF) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteRawByteArrayEngine::initiate()");
      return false;
    }
  } else {
    // A short buffer does not fail here: for 10 lines of 125 bytes and a size of 1000 the flag is
    // set, and execute() reports the error.
    too_small_ = size < image;
  }
  return src_buffer->block_bytes(mask_ != 0xFF ? line : image);
}

bool CIP_WriteRawByteArrayEngine::execute() {
  ++blocks_;
  if (mask_ == 0xFF) {
    // The single block was the whole image, so a second call ends the run without an error.
    if (blocks_ > 1) return false;
    if (too_small_) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteRawByteArrayEngine::execute()");
      return false;
    }
    uint64_t length = 0;
    if (!src_->get(position_, &length)) return false;
    *counter_ = length;
    return src_->release();
  }
  if (blocks_ > lines_expected_) return false;
  const uint64_t line = src_->block_bytes();
  // Room is checked per line, so a short buffer keeps the lines already written before the error.
  if (line > left_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteRawByteArrayEngine::execute()");
    return false;
  }
  uint64_t length = 0;
  if (!src_->get(position_, &length)) return false;
  position_ += length;
  left_ -= length;
  *counter_ += length;
  // position_ has already moved past the line, so index -1 is the line's last byte.
  if (length > 0) position_[-1] &= mask_;
  return src_->release();
}

}  // namespace cip
