#include "core/crop/source/cip_cropheight.h"

#include "core/crop/source/cip_cropheightengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_CropHeight::engine(CIP_Engine* input, uint64_t y, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropHeight::engine()");
    return nullptr;
  }
  if (y == 0 && height >= header->height) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_CropHeightEngine>(header, src, dst, y, height) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
