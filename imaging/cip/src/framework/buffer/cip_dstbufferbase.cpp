/*
 * Checks and stores the sizes a memory destination buffer works with. initiate() has to run first,
 * because block_bytes() refuses anything above capacity_, which starts at 0.
 */
#include "framework/buffer/cip_dstbufferbase.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DstBufferBase::block_bytes(uint64_t n) {
  if (state_ != kOpen) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_DstBufferBase::block_bytes()");
    return false;
  }
  if (n == 0 || n > capacity_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DstBufferBase::block_bytes()");
    return false;
  }
  write_block_bytes_ = n;
  return true;
}

bool CIP_DstBufferBase::src_block_bytes(uint64_t n) {
  if (n == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DstBufferBase::src_block_bytes()");
    return false;
  }
  read_block_bytes_ = n;
  // From here on block_bytes() fails, as it accepts only kOpen, so the write block size has to be
  // set before.
  state_ = kReady;
  return true;
}

bool CIP_DstBufferBase::initiate(uint64_t capacity) {
  if (capacity == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DstBufferBase::initiate()");
    return false;
  }
  capacity_ = capacity;
  return true;
}

}  // namespace cip
