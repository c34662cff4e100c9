#include "core/operation/cip_rewriteheader.h"

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_rewriteheaderengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_RewriteHeader::engine(CIP_Engine* input, const CIP_Header* new_header) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RewriteHeader::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_RewriteHeaderEngine>(input->header(), src, dst, new_header) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
