#include "core/applypalette/cip_applypalette8xnbits.h"

#include "core/applypalette/cip_applypalette8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

namespace {

template <class I>
CIP_Engine* create(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst) {
  if (header->palette().bits == 8)
    return manager->create_initiated<CIP_ApplyPalette8xNBitsEngine<I, uint8_t>>(header, src, dst);
  return manager->create_initiated<CIP_ApplyPalette8xNBitsEngine<I, uint16_t>>(header, src, dst);
}

}  // namespace

CIP_Engine* CIP_ApplyPalette8xNBits::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ApplyPalette8xNBits::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->palette().empty()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  // Depths other than 8 reach the 16-bit index engine, which refuses them.
  if (dst)
    e = header->bits_per_sample == 8 ? create<uint8_t>(manager_, header, src, dst)
                                     : create<uint16_t>(manager_, header, src, dst);
  return regist_engine(e, src, dst);
}

}  // namespace cip
