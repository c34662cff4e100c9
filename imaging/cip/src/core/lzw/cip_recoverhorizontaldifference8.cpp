/*
 * Chains a CIP_RecoverHorizontalDifferenceEngine8 to the input's source buffer, with a proxy
 * buffer from the manager as its destination.
 */
#include "core/lzw/cip_recoverhorizontaldifference8.h"

#include "core/lzw/cip_recoverhorizontaldifferenceengine8.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_RecoverHorizontalDifference8::engine(CIP_Engine* input) {
  // An input without a header is refused here, before any buffer is requested.
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RecoverHorizontalDifference8::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  // e stays null when either buffer is missing, and regist_engine() is then called with that null.
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_RecoverHorizontalDifferenceEngine8>(input->header(), src, dst)
                      : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
