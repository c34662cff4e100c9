/*
 * Copies chunks of arbitrary size into destination blocks of fixed size. Each execute() fills one
 * block, first from what is left of the current chunk and then from chunks the callback supplies.
 * The chunk pointer and remaining count persist between calls, so chunk and block borders need not
 * match.
 */
#include "core/memory/cip_readmemoryengine.h"

#include <algorithm>
#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_blocksize.h"

namespace cip {

bool CIP_ReadMemoryEngine::initiate(const CIP_Header* header, CIP_DstBuffer* dst, const uint8_t* data, uint64_t size,
                                    uint64_t* position, CIP_ReadMemoryCallback callback, uintptr_t user) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadMemoryEngine::initiate()");
    return false;
  }
  if (!CIP_BufferOutputEngine::initiate(header, dst)) return false;
  if ((!data && size != 0) || !callback) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadMemoryEngine::initiate()");
    return false;
  }
  // Without a caller's counter the count goes to own_position_, so execute() can add to it without
  // a null test.
  position_ = position ? position : &own_position_;
  *position_ = 0;
  callback_ = callback;
  chunk_ = data;
  left_ = size;
  info_.data = data;
  info_.size = size;
  info_.user = user;
  uint64_t block = cip_stream_block_bytes(manager_, header_);
  if (block == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadMemoryEngine::initiate()");
    return false;
  }
  return dst->block_bytes(block);
}

bool CIP_ReadMemoryEngine::execute() {
  const bool raw = header_.is_raw();
  // A raw image ends after height full blocks, even if the chunk holds more bytes.
  if (!active_ || (raw && lines_ >= header_.height)) return false;
  const uint64_t block = dst_->block_bytes();
  uint8_t* p = dst_->get();
  if (!p) return false;
  uint64_t filled = 0;
  // With 100-byte blocks and chunks of 60 and 80 bytes, the first block takes 60 + 40, and the
  // other 40 bytes wait for the next call.
  while (filled < block) {
    if (left_ > 0) {
      uint64_t n = std::min(left_, block - filled);
      memcpy(p + filled, chunk_, n);
      chunk_ += n;
      left_ -= n;
      filled += n;
      *position_ += n;
      continue;
    }
    active_ = callback_(&info_);
    ++info_.chunk;
    if (active_) {
      // Answering true with no data is a read error; accepting an empty chunk could keep this loop
      // asking forever.
      if (!info_.data || info_.size == 0) {
        active_ = false;
        dst_->release(0);
        CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadMemoryEngine::execute()");
        return false;
      }
      chunk_ = info_.data;
      left_ = info_.size;
      continue;
    }
    // The stream ended inside this block.
    if (raw) {
      dst_->release(0);
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadMemoryEngine::execute()");
      return false;
    }
    // Coded data may end anywhere: a part-filled block is released with its true length, while an
    // empty one just ends the stream.
    if (filled == 0) {
      dst_->release(0);
      return false;
    }
    return dst_->release(filled);
  }
  ++lines_;
  return dst_->release(block);
}

}  // namespace cip
