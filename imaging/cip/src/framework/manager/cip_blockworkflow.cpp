/*
 * Supplies the buffers and relations that link engines, and runs or skips engines on request. When
 * execute() fails, the engine is torn down together with the upstream engines that served it
 * alone, while a failed skip() destroys just the engine itself. After either failure the caller
 * must not use the engine again.
 */
#include "framework/manager/cip_blockworkflow.h"

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbufferimpl.h"
#include "framework/buffer/cip_stblockdstbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_relationforst.h"

namespace cip {

CIP_DstBufferProxy* CIP_WorkflowImpl::create_dst_buffer_proxy() {
  // A negative status means the manager already holds an error, so no further proxy is made.
  if (manager_->status().code() < 0) return nullptr;
  return manager_->create_initiated<CIP_DstBufferProxy>();
}

CIP_DstBuffer* CIP_BlockWorkflow::create_dst_buffer(CIP_Engine* engine) {
  const CIP_Header* header = engine ? engine->header() : nullptr;
  uint64_t capacity = 0;
  if (header && !header->is_raw())
    capacity = kCodedCapacity;
  else if (header)
    capacity = header->plane_bytes();
  // Reached with no engine, no header, or a raw header whose planes take 0 bytes.
  if (capacity == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_BlockWorkflow::create_dst_buffer()");
    return nullptr;
  }
  return manager_->create_initiated<CIP_STBlockDstBuffer>(capacity);
}

bool CIP_BlockWorkflow::execute(CIP_Engine* engine) {
  if (engine->execute()) return true;
  abort(engine);
  return false;
}

bool CIP_BlockWorkflow::skip(CIP_Engine* engine) {
  if (engine->skip()) return true;
  engine->destroy();
  return false;
}

// Follows the engine's input buffer to the proxy it reads and from there to the engine behind it,
// recursing before destroying. In a chain A to B to C with single readers, abort(C) destroys A,
// then B, then C; if A's buffer has two readers, A survives. An engine without such an input ends
// the recursion.
bool CIP_BlockWorkflow::abort(CIP_Engine* engine) {
  auto* input = dynamic_cast<CIP_BufferInputEngine*>(engine);
  auto* reader = input ? dynamic_cast<CIP_SrcBufferImpl*>(input->input_buffer()) : nullptr;
  auto* proxy = reader ? dynamic_cast<CIP_DstBufferProxy*>(reader->dst_buffer()) : nullptr;
  if (proxy) {
    CIP_Engine* upstream = manager_->engine(proxy);
    auto* real = dynamic_cast<CIP_STBlockDstBuffer*>(proxy->real());
    // An output that feeds a branch stays alive for the other readers.
    if (upstream && real && real->reader_count() < 2) abort(upstream);
  }
  return engine->destroy();
}

CIP_Relation* CIP_BlockWorkflow::create_relation() {
  // The memory comes from the manager and the object is built in place, so a throwing constructor
  // must have its block handed back by the catch below.
  void* block = manager_->allocate(sizeof(CIP_RelationForST));
  if (!block) return nullptr;
  try {
    return ::new (block) CIP_RelationForST(manager_);
  } catch (...) {
    manager_->deallocate(block);
    return nullptr;
  }
}

}  // namespace cip
