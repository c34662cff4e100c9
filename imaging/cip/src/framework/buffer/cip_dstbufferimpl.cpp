/*
 * Creates the readers of a destination buffer, either several in one call or a single one. Both
 * ways share readers_created_, which is set on success alone, so readers are given out once. The
 * readers are bound to the dst passed in, which can be another object than this one.
 */
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbufferimpl.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Fallback that fetches the block and ignores the pointer, so it saves no work over reading.
bool CIP_DstBufferImpl::src_skip_block(CIP_SrcBuffer*, uint64_t pos, uint64_t* length) {
  return src_get(pos, length) != nullptr;
}

bool CIP_DstBufferImpl::create_src_buffer(CIP_Vector<CIP_SrcBuffer*>& out, CIP_DstBuffer* dst, uint64_t n) {
  out.clear();
  if (readers_created_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_DstBufferImpl::create_src_buffer()");
    return false;
  }
  if (n == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DstBufferImpl::create_src_buffer()");
    return false;
  }
  if (!out.resize(n, nullptr)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    out[i] = manager_->create_initiated<CIP_SrcBufferImpl>(dst);
    if (!out[i]) {
      for (uint64_t j = 0; j < i; ++j) out[j]->destroy();
      out.clear();
      return false;
    }
  }
  readers_created_ = true;
  return true;
}

CIP_SrcBuffer* CIP_DstBufferImpl::create_src_buffer(CIP_DstBuffer* dst) {
  if (readers_created_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_DstBufferImpl::create_src_buffer()");
    return nullptr;
  }
  CIP_SrcBuffer* reader = manager_->create_initiated<CIP_SrcBufferImpl>(dst);
  if (reader) readers_created_ = true;
  return reader;
}

}  // namespace cip
