/*
 * Runs the output side of an engine. initiate() copies the header and takes the destination,
 * src_buffer() and branch() open readers on that destination, and terminate() destroys it. All of
 * them work through dst_, which is null before initiate() and once terminate() has destroyed the
 * buffer.
 */
#include "framework/engine/cip_bufferoutputengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_nopengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_BufferOutputEngine::destroy() {
  if (dst_) dst_->dst_end();
  return CIP_Engine::destroy();
}

bool CIP_BufferOutputEngine::terminate() {
  // An engine that was never initiated leaves the destination to whoever made it.
  if (!initiated_ || !dst_) return true;
  CIP_DstBuffer* dst = dst_;
  // Cleared first, so a second call finds nothing to destroy.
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

// Answers count engines or an empty vector, so callers test the size.
CIP_Vector<CIP_Engine*> CIP_BufferOutputEngine::branch(uint64_t count) {
  CIP_Vector<CIP_Engine*> engines(manager_);
  CIP_Vector<CIP_SrcBuffer*> readers(manager_);
  if (!dst_ || !dst_->src_buffers(readers, count) || readers.size() != count) return engines;
  if (!engines.resize(count, nullptr)) {
    for (size_t i = 0; i < readers.size(); ++i) readers[i]->destroy();
    return engines;
  }
  bool ok = true;
  // Each reader is passed on by a copying engine of the framework's own.
  for (size_t i = 0; i < count; ++i) {
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    CIP_Engine* e = dst ? manager_->create_initiated<CIP_NopEngine>(&header_, readers[i], dst) : nullptr;
    // From here the new engine holds the reader and destination, so a failed registration destroys
    // just the engine; without an engine both are destroyed directly.
    if (e && !manager_->regist(e, dst)) {
      e->destroy();
      e = nullptr;
    } else if (!e) {
      cip_destroy(readers[i]);
      cip_destroy(dst);
    }
    engines[i] = e;
    if (!e) ok = false;
  }
  if (!ok) engines.clear();
  return engines;
}

}  // namespace cip
