/*
 * Moves one block per execute() straight from the source buffer into an output block, with no
 * memory of its own between them.
 */
#include "framework/engine/cip_nopengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_NopEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_NopEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // The output block takes the source's block size because execute() lets the source fill it
  // directly.
  return dst_buffer->block_bytes(src_buffer->block_bytes());
}

bool CIP_NopEngine::execute() {
  uint8_t* out = dst_->get();
  if (!out) return false;
  uint64_t len = 0;
  if (!src_->get(out, &len)) {
    // The output block was already taken, so it must go back, with a length of 0 because nothing
    // was delivered.
    dst_->release(0);
    return false;
  }
  // Both results are stored before they are combined; a single && expression would skip the second
  // release when the first fails.
  bool released_in = src_->release();
  bool released_out = dst_->release(len);
  return released_in && released_out;
}

}  // namespace cip
