/*
 * Builds the engine that merges 1-bit inputs: it collects a header and a source buffer from each
 * input, adds a destination proxy and registers the result. The headers and buffers keep the input
 * order, which becomes the channel order.
 */
#include "core/channel/cip_mergechannel1bit.h"

#include "core/channel/cip_mergechannel1bitengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_MergeChannel1bit::engine(const CIP_Vector<CIP_Engine*>& inputs, const CIP_ColorType* color_type) {
  // All inputs are checked before the first src_buffer call, so this return has no buffers to
  // destroy.
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i]) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MergeChannel1bit::engine()");
      return nullptr;
    }
  }
  CIP_Vector<const CIP_Header*> headers(manager_);
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  for (size_t i = 0; i < inputs.size(); ++i) {
    const CIP_Header* header = inputs[i]->header();
    CIP_SrcBuffer* src = header ? inputs[i]->src_buffer() : nullptr;
    // The appends run in order and stop at the first failure, so src can be left outside srcs. If
    // input 2 fails at headers.push_back, its src is destroyed on its own and the buffers of
    // inputs 0 and 1 by the loop.
    const bool ok = src && headers.push_back(header) && srcs.push_back(src);
    if (!ok) {
      // The current reader is not in srcs unless its append went through.
      if (src && (srcs.empty() || srcs.back() != src)) src->destroy();
      for (size_t j = 0; j < srcs.size(); ++j) srcs[j]->destroy();
      return nullptr;
    }
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_MergeChannel1bitEngine>(headers, srcs, dst, color_type) : nullptr;
  // Reached with a null e as well, so srcs and dst are handed on in both cases and not destroyed
  // here.
  return regist_multi_input_engine(e, srcs, dst);
}

}  // namespace cip
