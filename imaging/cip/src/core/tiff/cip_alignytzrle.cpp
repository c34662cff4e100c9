/*
 * Puts several tz_rle engines behind one that delivers their streams in vector order. Source
 * buffers and headers are collected into parallel vectors, which the stacking engine and the
 * registration then share.
 */
#include "core/tiff/cip_alignytzrle.h"

#include "core/align/source/cip_alignengine.h"
#include "core/tiff/cip_alignytzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_AlignYTZRLE::engine(const CIP_Vector<CIP_Engine*>& inputs) {
  if (inputs.empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AlignYTZRLE::engine()");
    return nullptr;
  }
  if (inputs.size() == 1) {
    // A single input needs no stacking and is returned as it is, without a new engine. The
    // encoding and sample checks in CIP_AlignYTZRLEEngine::initiate() therefore do not apply to
    // it.
    if (inputs[0] && inputs[0]->header()) return inputs[0];
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AlignYTZRLE::engine()");
    return nullptr;
  }
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  CIP_Vector<const CIP_Header*> headers(manager_);
  if (!cip_align_collect(inputs, srcs, headers)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AlignYTZRLE::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_AlignYTZRLEEngine>(headers, srcs, dst) : nullptr;
  return regist_multi_input_engine(e, srcs, dst);
}

}  // namespace cip
