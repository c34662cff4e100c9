/*
 * Builds the look-up engine for signed samples behind an input: it takes the input's source
 * buffer, makes a destination proxy and creates the engine instance for the sample depth. With no
 * source buffer or proxy, no engine is made.
 */
#include "core/lut/cip_luts8xnbits.h"

#include "core/lut/cip_luts8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

CIP_Engine* CIP_LutS8xNbits::engine(CIP_Engine* input, const CIP_LutData* lut, const CIP_ColorType* color_type) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_LutS8xNbits::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  if (dst) {
    // Depths other than 8 reach the 16-bit instance, whose initiate refuses them.
    if (header->bits_per_sample == 8)
      e = cip_create_lut_engine<CIP_LutS8xNbitsEngine, int8_t>(manager_, header, src, dst, lut, color_type);
    else
      e = cip_create_lut_engine<CIP_LutS8xNbitsEngine, int16_t>(manager_, header, src, dst, lut, color_type);
  }
  // Reached with a null engine too, after any failed step above.
  return regist_engine(e, src, dst);
}

}  // namespace cip
