/*
 * Links a YCCK to YCbCr engine to the input engine's source buffer. Each object is made only if
 * the one before it exists, so without a source buffer regist_engine() is given three nulls and
 * its result is returned.
 */
#include "core/jpegadobe/source/cip_convertyccktoycbcr.h"

#include "core/jpegadobe/source/cip_convertyccktoycbcrengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertYCCKToYCbCr::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertYCCKToYCbCr::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ConvertYCCKToYCbCrEngine>(header, src, dst) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
