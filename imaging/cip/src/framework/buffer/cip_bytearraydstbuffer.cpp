/*
 * Serves a caller's memory block to readers as a stream, without copying it up front. initiate()
 * stores the pointer and size, src_block_bytes() then sets the read size, and the src_get()
 * methods hand out blocks by offset. Progress is kept through position_, which may point to the
 * caller's own variable. The writer calls get(), release() and skip() report a state error, since
 * the data is already in place.
 */
#include "framework/buffer/cip_bytearraydstbuffer.h"

#include <algorithm>
#include <cstring>

#include "framework/base/cip_header.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ByteArrayDstBuffer::initiate(const CIP_Header* header, const uint8_t* data, uint64_t size,
                                      uint64_t* position) {
  if (!data || size == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ByteArrayDstBuffer::initiate()");
    return false;
  }
  data_ = data;
  size_ = size;
  // The pointer is kept and written on later reads, so a caller's counter must live as long as
  // reading goes on.
  position_ = position ? position : &own_position_;
  *position_ = 0;
  strict_ = false;
  if (header && header->is_raw()) {
    uint64_t plane = header->plane_bytes();
    // When a raw plane is larger than the data, or its size comes out as 0, short blocks become
    // read errors; otherwise a shorter last block is normal.
    strict_ = plane == 0 || size < plane;
  }
  return true;
}

bool CIP_ByteArrayDstBuffer::block_bytes(uint64_t n) {
  // Refused once the read size is set, so the write size has to come first.
  if (read_block_bytes_ != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ByteArrayDstBuffer::block_bytes()");
    return false;
  }
  if (n == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ByteArrayDstBuffer::block_bytes()");
    return false;
  }
  write_block_bytes_ = n;
  return true;
}

bool CIP_ByteArrayDstBuffer::src_block_bytes(uint64_t n) {
  // The read size can no longer change once the recorded position has moved off 0.
  if (position_ && *position_ != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ByteArrayDstBuffer::src_block_bytes()");
    return false;
  }
  if (n == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ByteArrayDstBuffer::src_block_bytes()");
    return false;
  }
  read_block_bytes_ = n;
  return true;
}

const uint8_t* CIP_ByteArrayDstBuffer::src_get(uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  if (!data_ || read_block_bytes_ == 0) return nullptr;
  if (pos >= size_) {
    if (strict_) CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ByteArrayDstBuffer::src_get()");
    return nullptr;
  }
  // With 1000 bytes and blocks of 300, offset 900 gives 100 bytes, or a read error when strict_ is
  // set.
  uint64_t len = std::min(size_ - pos, read_block_bytes_);
  if (strict_ && len < read_block_bytes_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ByteArrayDstBuffer::src_get()");
    return nullptr;
  }
  *position_ = std::max(*position_, pos + len);
  if (length) *length = len;
  return data_ + pos;
}

// Copies what the pointer form returns, so dest needs room for a full read block.
bool CIP_ByteArrayDstBuffer::src_get(uint8_t* dest, uint64_t pos, uint64_t* length) {
  uint64_t len = 0;
  const uint8_t* p = src_get(pos, &len);
  if (length) *length = len;
  if (!p) return false;
  memcpy(dest, p, len);
  return true;
}

bool CIP_ByteArrayDstBuffer::src_skip(CIP_SrcBuffer*, uint64_t pos, uint64_t n) {
  uint64_t bytes;
  // pos is tested first so that size_ - pos cannot wrap, and cip_mul catches a block count whose
  // bytes exceed 64 bits.
  if (pos > size_ || !cip_mul(n, read_block_bytes_, &bytes) || size_ - pos < bytes) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ByteArrayDstBuffer::src_skip()");
    return false;
  }
  *position_ = pos + bytes;
  return true;
}

uint8_t* CIP_ByteArrayDstBuffer::get() {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ByteArrayDstBuffer::get()");
  return nullptr;
}

bool CIP_ByteArrayDstBuffer::release(uint64_t) {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ByteArrayDstBuffer::release()");
  return false;
}

bool CIP_ByteArrayDstBuffer::skip() {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ByteArrayDstBuffer::skip()");
  return false;
}

}  // namespace cip
