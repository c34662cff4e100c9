#include "core/scale/source/cip_scalewidthortzrle.h"

#include "core/scale/source/cip_scalewidthortzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthORTZRLE::engine(CIP_Engine* input, uint64_t width) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthORTZRLE::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (width == header->width) return input;
  // The engine's initiate checks the format.
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      src && dst ? manager_->create_initiated<CIP_ScaleWidthORTZRLEEngine>(header, src, dst, width) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
