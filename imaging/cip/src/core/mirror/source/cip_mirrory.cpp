/*
 * Builds the engine that turns the line order of an image around, wired between the input's source
 * buffer and a new destination proxy.
 */
#include "core/mirror/source/cip_mirrory.h"

#include "core/mirror/source/cip_mirroryengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_MirrorY::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MirrorY::engine()");
    return nullptr;
  }
  if (header->height == 1) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  // A failure leaves null in the steps after it, and regist_engine receives whatever src, dst and
  // e came to.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_MirrorYEngine>(header, src, dst) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
