#include "core/not/cip_not.h"

#include "core/not/cip_nottzrle.h"
#include "core/not/cip_opnotengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Not::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Not::engine()");
    return nullptr;
  }
  if (input->header()->encode_type() == CIP_EncodeType_tz_rle::instance()) {
    CIP_NotTZRLE not_tzrle(manager_);
    return not_tzrle.engine(input);
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_OpNotEngine>(input->header(), src, dst) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
