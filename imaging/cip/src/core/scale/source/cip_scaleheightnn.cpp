#include "core/scale/source/cip_scaleheightnn.h"

#include "core/scale/source/cip_scaleheightire.h"
#include "core/scale/source/cip_scaleheightnnengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightNN::engine(CIP_Engine* input, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightNN::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint64_t old_height = header->height;
  if (height == old_height) return input;
  // A whole multiple (a new height of 0 counts) repeats pixels; its factor 0 is
  // refused there. An input of height 0 has no multiples.
  if (old_height != 0 && height % old_height == 0)
    return CIP_ScaleHeightIRE(manager_).engine(input, height / old_height);
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = src && dst ? manager_->create_initiated<CIP_ScaleHeightNNEngine>(header, src, dst, height) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
