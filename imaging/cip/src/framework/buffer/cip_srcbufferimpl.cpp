/*
 * Reads a destination buffer as a stream of blocks for one reader. position_ is where the next
 * block starts and moves on with each get(). release() tells the buffer how far this reader is
 * done, which lets it drop blocks. Releases are counted, not matched to a pointer, so they apply
 * to the oldest block first.
 */
#include "framework/buffer/cip_srcbufferimpl.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_SrcBufferImpl::initiate(CIP_DstBuffer* dst) {
  if (!dst) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SrcBufferImpl::initiate()");
    return false;
  }
  // Set first because block_bytes() works through dst_; the writer's block size becomes the
  // starting read size.
  dst_ = dst;
  if (!block_bytes(dst->block_bytes())) return false;
  return depend(dst);
}

bool CIP_SrcBufferImpl::terminate() { return dst_ ? dst_->src_end(this) : true; }

uint64_t CIP_SrcBufferImpl::block_bytes() const { return dst_ ? dst_->src_block_bytes() : 0; }

bool CIP_SrcBufferImpl::block_bytes(uint64_t n) {
  // released_position() multiplies by the present size, so the size must stay the same once a
  // block was got.
  if (blocks_got_ > 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_SrcBufferImpl::block_bytes()");
    return false;
  }
  if (n == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SrcBufferImpl::block_bytes()");
    return false;
  }
  return dst_ && dst_->src_block_bytes(n);
}

// With 100-byte blocks, 100 bytes skipped and two blocks released, the result is 300. After a
// short last block it can lie past the end of the data.
uint64_t CIP_SrcBufferImpl::released_position() const {
  // Every block got before the last one was a whole read block.
  return bytes_skipped_ + block_bytes() * blocks_released_;
}

const uint8_t* CIP_SrcBufferImpl::get(uint64_t* length) {
  if (length) *length = 0;
  if (!dst_) return nullptr;
  uint64_t len = 0;
  const uint8_t* p = dst_->src_get(position_, &len);
  if (!p) return nullptr;
  position_ += len;
  if (length) {
    *length = len;
  } else if (len < block_bytes()) {
    // A caller that cannot take a short block sees the tail as end of data.
    dst_->src_release(this, position_);
    return nullptr;
  }
  ++blocks_got_;
  return p;
}

bool CIP_SrcBufferImpl::get(uint8_t* dest, uint64_t* length) { return get_lent(dest, 0, length); }

bool CIP_SrcBufferImpl::get_lent(uint8_t* dest, uint64_t room, uint64_t* length) {
  if (length) *length = 0;
  if (!dest) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SrcBufferImpl::get()");
    return false;
  }
  if (!dst_) return false;
  uint64_t len = 0;
  if (!(room ? dst_->src_get_lent(dest, room, position_, &len) : dst_->src_get(dest, position_, &len))) return false;
  position_ += len;
  if (length) {
    *length = len;
  } else if (len < block_bytes()) {
    // The tail is not counted in blocks_got_, so it is released here and the caller has nothing to
    // release.
    dst_->src_release(this, position_);
    return false;
  }
  ++blocks_got_;
  return true;
}

bool CIP_SrcBufferImpl::skip() {
  if (!dst_) return false;
  uint64_t len = 0;
  if (!dst_->src_skip_block(this, position_, &len)) return false;
  position_ += len;
  // The writer skipped without storing, so the next stored byte still has this position.
  if (len == 0) return true;
  bytes_skipped_ += len;
  return dst_->src_release(this, released_position());
}

bool CIP_SrcBufferImpl::release() {
  if (blocks_released_ >= blocks_got_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_SrcBufferImpl::release()");
    return false;
  }
  ++blocks_released_;
  return dst_->src_release(this, released_position());
}

}  // namespace cip
