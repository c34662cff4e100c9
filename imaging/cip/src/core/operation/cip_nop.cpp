/*
 * Places a copying engine between a reader and a new proxy buffer. The overload for an engine
 * takes a reader from it and continues in the overload for a header and a reader.
 */
#include "core/operation/cip_nop.h"

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_nopengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Nop::engine(CIP_Engine* input) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Nop::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  // A null header is not checked here; the other overload catches it and destroys the reader.
  return engine(input->header(), src);
}

CIP_Engine* CIP_Nop::engine(const CIP_Header* header, CIP_SrcBuffer* src) {
  if (!header || !src) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Nop::engine()");
    cip_destroy(src);
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_NopEngine>(header, src, dst) : nullptr;
  // Also reached with a null engine or buffer when a creation step failed.
  return regist_engine(e, src, dst);
}

}  // namespace cip
