/*
 * Builds one engine fed by two inputs, a colour image and a lightness image, which are gathered
 * into source and header lists before the engine is created and registered with those sources.
 */
#include "scalelightness/source/cip_scalelightness8xnr.h"

#include "core/align/source/cip_alignengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"
#include "scalelightness/source/cip_scalelightness8xnrengine.h"

namespace cip {

CIP_Engine* CIP_ScaleLightness8xNR::engine(CIP_Engine* colour, CIP_Engine* lightness, uint64_t width,
                                           uint64_t height, uint8_t darkest) {
  if (!colour || !colour->header() || !lightness || !lightness->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleLightness8xNR::engine()");
    return nullptr;
  }
  // At the requested size the colour input itself is returned and lightness is not used.
  if (colour->header()->width == width && colour->header()->height == height) return colour;
  CIP_Vector<CIP_Engine*> inputs(manager_);
  if (!inputs.push_back(colour) || !inputs.push_back(lightness)) return nullptr;
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  CIP_Vector<const CIP_Header*> headers(manager_);
  if (!cip_align_collect(inputs, srcs, headers)) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_ScaleLightness8xNREngine>(headers, srcs, dst, width, height, darkest)
          : nullptr;
  // Reached with a null e as well, when the destination or the engine could not be created.
  return regist_multi_input_engine(e, srcs, dst);
}

}  // namespace cip
