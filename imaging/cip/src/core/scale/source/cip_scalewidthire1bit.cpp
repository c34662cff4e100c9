#include "core/scale/source/cip_scalewidthire1bit.h"

#include "core/scale/source/cip_scalewidthire1bitengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthIRE1Bit::engine(CIP_Engine* input, uint64_t factor) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE1Bit::engine()");
    return nullptr;
  }
  if (factor == 1) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  // A missing header is refused by the engine's initiate.
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_ScaleWidthIRE1BitEngine>(input->header(), src, dst, factor) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
