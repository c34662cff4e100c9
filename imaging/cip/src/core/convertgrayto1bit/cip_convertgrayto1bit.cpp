#include "core/convertgrayto1bit/cip_convertgrayto1bit.h"

#include "core/convertgrayto1bit/cip_convertgrayto1bitengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertGrayTo1Bit::engine(CIP_Engine* input, uint64_t threshold, bool invert) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertGrayTo1Bit::engine()");
    return nullptr;
  }
  if (input->header()->bits_per_sample == 1) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_ConvertGrayTo1BitEngine>(input->header(), src, dst, threshold, invert)
          : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
