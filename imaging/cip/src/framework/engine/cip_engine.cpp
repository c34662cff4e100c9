/*
 * Ends engines and handles the single input buffer: initiate() keeps a checked reader, and
 * terminate() destroys it once, provided the engine was initiated.
 */
#include "framework/engine/cip_engine.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_Engine::destroy() {
  bool ok = true;
  if (initiated_) ok = manager_->unregist(this);
  // The base destroy() comes first in the expression so that it runs even when unregistering
  // failed.
  return CIP_Object::destroy() && ok;
}

bool CIP_Engine::no_error() const { return !manager_->status().is_error(); }

bool CIP_BufferInputEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer) {
  if (!src_header || !src_buffer || !src_header->is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_BufferInputEngine::initiate()");
    return false;
  }
  src_ = src_buffer;
  return true;
}

bool CIP_BufferInputEngine::terminate(bool initiated) {
  if (!initiated || !src_) return true;
  CIP_SrcBuffer* src = src_;
  src_ = nullptr;
  return src->destroy();
}

}  // namespace cip
