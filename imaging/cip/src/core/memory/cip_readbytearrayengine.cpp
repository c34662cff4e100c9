/*
 * Sets the block size of the destination buffer and does no other work, since the data is already
 * in the caller's array.
 */
#include "core/memory/cip_readbytearrayengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_blocksize.h"

namespace cip {

bool CIP_ReadByteArrayEngine::initiate(const CIP_Header* header, CIP_DstBuffer* dst) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadByteArrayEngine::initiate()");
    return false;
  }
  if (!CIP_BufferOutputEngine::initiate(header, dst)) return false;
  // A block size of 0 is treated as an argument error, so it never reaches the destination buffer.
  uint64_t block = cip_stream_block_bytes(manager_, header_);
  if (block == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadByteArrayEngine::initiate()");
    return false;
  }
  return dst->block_bytes(block);
}

bool CIP_ReadByteArrayEngine::execute() {
  // Being run at all counts as a state error: this engine has no data to produce.
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ReadByteArrayEngine::execute()");
  return false;
}

}  // namespace cip
