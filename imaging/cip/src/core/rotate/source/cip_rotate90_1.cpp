#include "core/rotate/source/cip_rotate90_1.h"

#include "core/rotate/source/cip_rotate90_1engine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Rotate90_1::engine(CIP_Engine* input, int64_t angle, uint64_t block_lines) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_1::engine()");
    return nullptr;
  }
  if (angle % 360 == 0) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_Rotate90_1Engine>(header, src, dst, angle, block_lines) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
