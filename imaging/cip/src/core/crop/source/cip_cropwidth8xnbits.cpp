#include "core/crop/source/cip_cropwidth8xnbits.h"

#include "core/crop/source/cip_cropwidth8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_CropWidth8xNBits::engine(CIP_Engine* input, uint64_t x, uint64_t width) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropWidth8xNBits::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_CropWidth8xNBitsEngine>(header, src, dst, x, width) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
