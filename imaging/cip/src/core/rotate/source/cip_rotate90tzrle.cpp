#include "core/rotate/source/cip_rotate90tzrle.h"

#include "core/rotate/source/cip_rotate90tzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Rotate90TZRLE::engine(CIP_Engine* input, int64_t angle) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90TZRLE::engine()");
    return nullptr;
  }
  if (angle % 90 != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90TZRLE::engine()");
    return nullptr;
  }
  if (angle % 360 == 0) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_Rotate90TZRLEEngine>(header, src, dst, angle) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
