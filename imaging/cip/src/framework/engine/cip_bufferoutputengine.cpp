#include "framework/engine/cip_bufferoutputengine.h"

#include "core/operation/cip_nop.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_BufferOutputEngine::destroy() {
  if (dst_) dst_->dst_end();
  return CIP_Engine::destroy();
}

bool CIP_BufferOutputEngine::terminate() {
  if (!initiated_ || !dst_) return true;
  CIP_DstBuffer* dst = dst_;
  dst_ = nullptr;
  return dst->destroy();
}

bool CIP_BufferOutputEngine::initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer) {
  if (!no_error()) return false;
  if (!header || !header->is_valid() || !dst_buffer) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_BufferOutputEngine::initiate()");
    return false;
  }
  if (!(header_ = *header)) return false;
  dst_ = dst_buffer;
  return true;
}

CIP_SrcBuffer* CIP_BufferOutputEngine::src_buffer() { return dst_ ? dst_->src_buffer() : nullptr; }

CIP_Vector<CIP_Engine*> CIP_BufferOutputEngine::branch(uint64_t count) {
  CIP_Vector<CIP_Engine*> engines(manager_);
  CIP_Vector<CIP_SrcBuffer*> readers(manager_);
  if (!dst_ || !dst_->src_buffers(readers, count) || readers.size() != count) return engines;
  if (!engines.resize(count, nullptr)) {
    for (size_t i = 0; i < readers.size(); ++i) readers[i]->destroy();
    return engines;
  }
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    CIP_Nop nop(manager_);
    engines[i] = nop.engine(&header_, readers[i]);
    if (!engines[i]) ok = false;
  }
  if (!ok) engines.clear();
  return engines;
}

}  // namespace cip
