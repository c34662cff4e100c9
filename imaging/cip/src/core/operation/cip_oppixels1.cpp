/*
 * Takes a reader from each input, creates the output proxy and lets the derived create_engine
 * build the engine over them. The headers and readers are collected in input order.
 */
#include "core/operation/cip_oppixels1.h"

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_OpPixels1::check(const CIP_Vector<CIP_Engine*>& inputs) const {
  // The count must match exactly, whereas CIP_OpPixels::check lets extra inputs through.
  if (inputs.size() != input_count()) return false;
  // The readers are taken from every input below, so none may be missing.
  for (CIP_Engine* e : inputs)
    if (!e || !e->header()) return false;
  return true;
}

CIP_Engine* CIP_OpPixels1::engine(const CIP_Vector<CIP_Engine*>& inputs, uint64_t x, uint64_t y) {
  if (!check(inputs)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_OpPixels1::engine()", 58);
    return nullptr;
  }
  CIP_Vector<const CIP_Header*> headers(manager_);
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  bool ok = true;
  for (size_t i = 0; ok && i < inputs.size(); ++i) {
    CIP_SrcBuffer* src = headers.push_back(inputs[i]->header()) ? inputs[i]->src_buffer() : nullptr;
    ok = src && srcs.push_back(src);
    // A reader that did not get into srcs would be missed by any cleanup through that list.
    if (src && !ok) src->destroy();
  }
  CIP_DstBuffer* dst = ok ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? create_engine(headers, srcs, dst, x, y) : nullptr;
  // Also runs after a failure, with a null engine and the readers gathered so far.
  return regist_multi_input_engine(e, srcs, dst);
}

}  // namespace cip
