/*
 * Decodes a PackBits stream into raw rows, one per execute() call. DecodeStream copies source
 * blocks into its own staging block, and TZPackBitsDecoder pulls codes from there and writes
 * straight into the destination block. Stream and decoder live from initiate() to terminate(),
 * because a row may end in the middle of a block or of a code and the next row goes on from there.
 */
#include "core/packbits/cip_decodepackbitsengine.h"

#include <cstring>
#include <new>

#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DecodePackBitsEngine::DecodeStream::initiate(CIP_SrcBuffer* src) {
  if (!src) return false;
  src_ = src;
  // The staging block takes the source's block size as it is now, so that size must be set before
  // the stream is created.
  block_bytes_ = src->block_bytes();
  if (block_bytes_ == 0) return false;
  block_ = static_cast<uint8_t*>(manager_->allocate(block_bytes_));
  return block_ != nullptr;
}

bool CIP_DecodePackBitsEngine::DecodeStream::terminate() {
  if (block_) manager_->deallocate(block_);
  block_ = nullptr;
  return true;
}

bool CIP_DecodePackBitsEngine::DecodeStream::next_block() {
  uint64_t length = 0;
  if (!src_->get(block_, &length)) return false;
  // The bytes are already copied into block_, so the source block can go back before they are
  // decoded.
  bool released = src_->release();
  pos_ = 0;
  // The buffer never hands out more than the read block size it was given.
  length_ = length < block_bytes_ ? length : block_bytes_;
  return released && length_ > 0;
}

bool CIP_DecodePackBitsEngine::DecodeStream::read(uint8_t* byte) {
  if (pos_ >= length_ && !next_block()) return false;
  *byte = block_[pos_++];
  return true;
}

bool CIP_DecodePackBitsEngine::DecodeStream::read(uint8_t* dest, uint32_t n) {
  // pos_ never passes length_, so the unsigned difference cannot wrap.
  if (length_ - pos_ >= n) {
    if (n <= 4) {
      for (uint32_t i = 0; i < n; ++i) dest[i] = block_[pos_ + i];
    } else {
      memcpy(dest, block_ + pos_, n);
    }
    pos_ += n;
    return true;
  }
  // The request crosses a block's end: single reads load the next block on the way. On failure
  // dest may already be partly filled.
  for (uint32_t i = 0; i < n; ++i)
    if (!read(dest + i)) return false;
  return true;
}

uint32_t CIP_DecodePackBitsEngine::DecodeStream::peek(const uint8_t** data) {
  // An exhausted block shows nothing rather than loading the next one; the decoder then falls back
  // to read(), which does load it.
  if (!block_ || pos_ >= length_) {
    *data = nullptr;
    return 0;
  }
  *data = block_ + pos_;
  uint64_t left = length_ - pos_;
  return left < UINT32_MAX ? static_cast<uint32_t>(left) : UINT32_MAX;
}

void CIP_DecodePackBitsEngine::DecodeStream::advance(uint32_t n) {
  uint64_t left = pos_ < length_ ? length_ - pos_ : 0;
  pos_ += n < left ? n : left;
}

bool CIP_DecodePackBitsEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                        CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodePackBitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint16_t bits = src_header->bits_per_sample;
  uint64_t row = src_header->line_bytes();
  if (src_header->encode_type() != CIP_EncodeType_pack_bits::instance() ||
      src_header->data_type() != CIP_DataType_u_integer::instance() ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 32) || !cip_line_fits(row)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodePackBitsEngine::initiate()");
    return false;
  }
  // cip_line_fits() has passed the row above, before it is narrowed to 32 bits.
  row_bytes_ = static_cast<uint32_t>(row);
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  // This has to precede the stream's creation, which reads the source block size.
  if (!src_buffer->block_bytes(manager_->block_bytes()) || !dst_buffer->block_bytes(row)) return false;
  stream_ = manager_->create_initiated<DecodeStream>(src_buffer);
  if (!stream_) return false;
  void* block = manager_->allocate(sizeof(TZPackBitsDecoder));
  if (!block) return false;
  // The decoder is built in manager memory, so terminate() has to run its destructor by hand and
  // then deallocate the block.
  decoder_ = ::new (block) TZPackBitsDecoder(row_bytes_, stream_);
  height_ = src_header->height;
  return true;
}

bool CIP_DecodePackBitsEngine::terminate() {
  // The decoder goes first, as it holds a pointer to the stream. The test also covers an
  // initiate() that stopped before making it.
  if (decoder_) {
    decoder_->~TZPackBitsDecoder();
    manager_->deallocate(decoder_);
    decoder_ = nullptr;
  }
  bool stream = cip_destroy(stream_);
  stream_ = nullptr;
  // The base is terminated first in the expression, so a failed stream cleanup cannot skip it.
  return CIP_ProcessEngine::terminate() && stream;
}

bool CIP_DecodePackBitsEngine::execute() {
  if (rows_ >= height_) return false;
  ++rows_;
  uint8_t* out = dst_->get();
  if (!out) return false;
  if (!decoder_->decode_row(out)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodePackBitsEngine::execute()");
    // The block is given back with length 0, so no part of a broken row is passed on.
    dst_->release(0);
    return false;
  }
  return dst_->release(row_bytes_);
}

}  // namespace cip
