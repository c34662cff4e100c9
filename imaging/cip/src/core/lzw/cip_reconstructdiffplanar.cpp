/*
 * Puts a CIP_ReconstructDiffPlanarEngine behind the input engine: it reads the input's source
 * buffer and writes to a new proxy buffer from the manager.
 */
#include "core/lzw/cip_reconstructdiffplanar.h"

#include "core/lzw/cip_reconstructdiffplanarengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReconstructDiffPlanar::engine(CIP_Engine* input) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReconstructDiffPlanar::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  // A null result skips the later creations, yet regist_engine() still receives whatever was
  // obtained.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_ReconstructDiffPlanarEngine>(input->header(), src, dst) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
