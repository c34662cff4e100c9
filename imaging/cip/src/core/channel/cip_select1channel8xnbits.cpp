#include "core/channel/cip_select1channel8xnbits.h"

#include "core/channel/cip_select1channel8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// The sample unit follows the depth: 8 unsigned char, 16 unsigned short, 32
// unsigned int, any other depth double (whose initiate refuses all but 64).
CIP_Engine* create(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                   uint16_t channel, const CIP_ColorType* color_type) {
  switch (header->bits_per_sample) {
    case 8:
      return manager->create_initiated<CIP_Select1Channel8xNBitsEngine<unsigned char>>(header, src, dst, channel,
                                                                                       color_type);
    case 16:
      return manager->create_initiated<CIP_Select1Channel8xNBitsEngine<unsigned short>>(header, src, dst, channel,
                                                                                        color_type);
    case 32:
      return manager->create_initiated<CIP_Select1Channel8xNBitsEngine<unsigned int>>(header, src, dst, channel,
                                                                                      color_type);
    default:
      return manager->create_initiated<CIP_Select1Channel8xNBitsEngine<double>>(header, src, dst, channel, color_type);
  }
}

}  // namespace

CIP_Engine* CIP_Select1Channel8xNBits::engine(CIP_Engine* input, uint16_t channel, const CIP_ColorType* color_type) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Select1Channel8xNBits::engine()");
    return nullptr;
  }
  if (header->samples_per_pixel == 1) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? create(manager_, header, src, dst, channel, color_type) : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
