/*
 * Creates the engine that widens gray to s_rgb, choosing the instance by sample depth and
 * registering it with its buffers. Colour type and layout are left to the engine's initiate().
 */
#include "core/colorspace/cip_colorspacegraytorgb.h"

#include "core/colorspace/cip_colorspacegraytorgbengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

CIP_Engine* CIP_ColorSpaceGrayToRGB::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ColorSpaceGrayToRGB::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->color_type() == CIP_ColorType_s_rgb::instance()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  // Depths other than 8 reach the 16-bit engine, which refuses them.
  if (dst)
    e = header->bits_per_sample == 8
            ? static_cast<CIP_Engine*>(
                  manager_->create_initiated<CIP_ColorSpaceGrayToRGBEngine<uint8_t>>(header, src, dst))
            : manager_->create_initiated<CIP_ColorSpaceGrayToRGBEngine<uint16_t>>(header, src, dst);
  return regist_engine(e, src, dst);
}

}  // namespace cip
