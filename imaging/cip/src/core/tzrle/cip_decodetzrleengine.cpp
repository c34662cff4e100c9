/*
 * Decodes run-length coded bilevel lines to raw ones, one line per execute(). DataInStream copies
 * source blocks into its own buffer and hands out 32-bit little-endian words, refilling when the
 * buffer is used up, so a line may run across blocks. initiate() builds the stream first because
 * the decoder is given a pointer to it, and terminate() takes the two down in reverse order.
 */
#include "core/tzrle/cip_decodetzrleengine.h"

#include <new>

#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_DecodeTZRLEEngine::DataInStream::~DataInStream() {
  if (block_) manager_->deallocate(block_);
}

bool CIP_DecodeTZRLEEngine::DataInStream::terminate() {
  if (block_) manager_->deallocate(block_);
  // Keeps the destructor from freeing the block a second time.
  block_ = nullptr;
  return true;
}

bool CIP_DecodeTZRLEEngine::DataInStream::initiate(CIP_SrcBuffer* src_buffer) {
  if (!src_buffer) return false;
  uint64_t size = src_buffer->block_bytes();
  // The upper bound keeps size + 7 from wrapping around.
  if (size == 0 || size > ~0ull - 7) return false;
  // Whole 8-byte pairs per block.
  size = (size + 7) & ~7ull;
  // The source is told only when rounding changed the size, for example from 4097 to 4104.
  if (size != src_buffer->block_bytes() && !src_buffer->block_bytes(size)) return false;
  block_ = static_cast<uint8_t*>(manager_->allocate(size));
  if (!block_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_DecodeTZRLEEngine::DataInStream::initiate()");
    return false;
  }
  src_ = src_buffer;
  size_ = size;
  position_ = 0;
  length_ = 0;
  return true;
}

bool CIP_DecodeTZRLEEngine::DataInStream::read(uint32_t* value) {
  if (position_ >= length_) {
    position_ = 0;
    length_ = 0;
    uint64_t length = 0;
    // A length that is a multiple of 8 lets the 4-byte steps below end exactly at length_.
    if (!src_ || !src_->get(block_, &length) || length % 8 != 0 || length > size_) return false;
    // The data already sits in block_, so the source gets its block back before any word is used.
    if (!src_->release()) return false;
    // An empty block counts as the end of the input.
    if (length == 0) return false;
    length_ = length;
  }
  const uint8_t* p = block_ + position_;
  *value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  position_ += 4;
  return true;
}

bool CIP_DecodeTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeTZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->bits_per_sample != 1 ||
      src_header->samples_per_pixel != 1 || src_header->encode_type() != CIP_EncodeType_tz_rle::instance() ||
      !cip_line_fits(src_header->line_bytes())) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeTZRLEEngine::initiate()");
    return false;
  }
  stream_ = manager_->create_initiated<DataInStream>(src_buffer);
  if (!stream_) return false;
  void* block = manager_->allocate(sizeof(TZRLEDecoder));
  if (!block) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_DecodeTZRLEEngine::initiate()");
    return false;
  }
  // Constructed in memory from the manager, which is why terminate() calls the destructor by hand
  // before deallocating.
  decoder_ = ::new (block) TZRLEDecoder(stream_, static_cast<int32_t>(src_header->width));
  // The output header is switched to raw before its line_bytes() sizes the output block.
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  return dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_DecodeTZRLEEngine::terminate() {
  if (decoder_) {
    decoder_->~TZRLEDecoder();
    manager_->deallocate(decoder_);
    decoder_ = nullptr;
  }
  if (stream_) {
    DataInStream* stream = stream_;
    stream_ = nullptr;
    stream->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_DecodeTZRLEEngine::execute() {
  // Stops at the header's height, whatever input is left.
  if (lines_ >= header_.height) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  if (!decoder_->decode(out)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeTZRLEEngine::execute()");
    // Gives back the buffer taken with get(), with 0 bytes, so the failed line adds nothing to the
    // output.
    dst_->release(0);
    return false;
  }
  ++lines_;
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
