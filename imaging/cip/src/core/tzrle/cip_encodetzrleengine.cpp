/*
 * Turns packed 1-bit lines into run words, one source line per execute() call. The coder pushes
 * 32-bit values into the stream, which packs them into destination blocks and releases each block
 * once it is full, so a line may start in the middle of a block. A last short block goes out
 * through flush(), reached when the source ends or at teardown. initiate() must fix the block size
 * before it creates the stream, which keeps its own copy of that size.
 */
#include "core/tzrle/cip_encodetzrleengine.h"

#include <new>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {
const char* const kTzrleInitiate = "CIP_EncodeTZRLEEngine::initiate()";
}  // namespace

CIP_EncodeTZRLEEngine::DataOutStream::~DataOutStream() { flush(); }

bool CIP_EncodeTZRLEEngine::DataOutStream::initiate(CIP_DstBuffer* dst_buffer) {
  if (!dst_buffer || dst_buffer->block_bytes() < 8) return false;
  dst_ = dst_buffer;
  block_bytes_ = dst_buffer->block_bytes();
  position_ = 0;
  return true;
}

// Stores the value low byte first on any machine. A block is fetched only when its first value
// arrives, so output that ends exactly on a block boundary leaves no empty block open.
bool CIP_EncodeTZRLEEngine::DataOutStream::write(uint32_t value) {
  if (position_ == 0) {
    block_ = dst_ ? dst_->get() : nullptr;
    if (!block_) return false;
  }
  uint8_t* p = block_ + (position_ & ~uint64_t{3});
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
  position_ += 4;
  if (position_ >= block_bytes_) {
    position_ = 0;
    block_ = nullptr;
    if (!dst_->release(block_bytes_)) return false;
  }
  return true;
}

bool CIP_EncodeTZRLEEngine::DataOutStream::flush() {
  if (position_ == 0 || !dst_) return true;
  // The position is cleared before the release, so a further flush from terminate() or the
  // destructor does nothing.
  const uint64_t n = position_;
  position_ = 0;
  block_ = nullptr;
  return dst_->release(n);
}

bool CIP_EncodeTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kTzrleInitiate, 69);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // The width limit keeps the int32_t cast for the coder positive.
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 || !src_header->is_raw() ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->width >= (uint64_t{1} << 31) ||
      src_header->width == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kTzrleInitiate, 78);
    return false;
  }
  if (!header_.encode_type(CIP_EncodeType_tz_rle::instance())) return false;
  // One source block is one packed line, so each get() in execute() yields a line; width 10 takes
  // 2 bytes.
  if (!src_buffer->block_bytes((src_header->width + 7) / 8)) return false;
  // The largest coded line fits one block, and blocks hold whole 32-bit values.
  const uint64_t largest = 8 + 8 * ((src_header->width + 1) / 2);
  // For width 10 the largest line is 48 bytes: a block size of 20 is raised to 48, and 100 is
  // rounded up to 104.
  uint64_t block = dst_buffer->block_bytes();
  block = block < largest ? largest : (block + 7) / 8 * 8;
  if (block != dst_buffer->block_bytes() && !dst_buffer->block_bytes(block)) return false;
  stream_ = manager_->create_initiated<DataOutStream>(dst_buffer);
  if (!stream_) return false;
  void* memory = manager_->allocate(sizeof(TZRLEEncoder));
  if (!memory) return false;
  coder_ = ::new (memory) TZRLEEncoder(stream_, static_cast<int32_t>(src_header->width));
  return coder_->status() == 1;
}

bool CIP_EncodeTZRLEEngine::terminate() {
  // The coder was given the stream pointer, so it goes first. It was built by placement new in
  // manager memory, hence the explicit destructor call and deallocate().
  if (coder_) {
    coder_->~TZRLEEncoder();
    manager_->deallocate(coder_);
    coder_ = nullptr;
  }
  if (stream_) {
    stream_->destroy();
    stream_ = nullptr;
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_EncodeTZRLEEngine::execute() {
  const uint8_t* line = src_->get(nullptr);
  if (!line) {
    stream_->flush();
    return false;
  }
  // A failed line is still released, which keeps get() and release() paired.
  if (!coder_->encode(line)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_EncodeTZRLEEngine::execute()", 40);
    src_->release();
    return false;
  }
  return src_->release();
}

}  // namespace cip
