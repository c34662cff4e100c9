/*
 * Collects a reader and header from each input, then builds the join engine on them with a proxy
 * as its output.
 */
#include "core/align/source/cip_alignx8xnbits.h"

#include "core/align/source/cip_alignx8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_AlignX8xNBits::engine(const CIP_Vector<CIP_Engine*>& inputs) {
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  CIP_Vector<const CIP_Header*> headers(manager_);
  if (!cip_align_collect(inputs, srcs, headers)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AlignX8xNBits::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_AlignX8xNBitsEngine>(headers, srcs, dst) : nullptr;
  // Runs even when e is null, so the collected readers and the proxy are handed over on failure
  // too.
  return regist_multi_input_engine(e, srcs, dst);
}

}  // namespace cip
