#include "core/applypalette/cip_applypalette1bit.h"

#include "core/applypalette/cip_applypalette1bitengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

CIP_Engine* CIP_ApplyPalette1Bit::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ApplyPalette1Bit::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->palette().empty()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  if (dst) {
    if (header->palette().bits == 8)
      e = manager_->create_initiated<CIP_ApplyPalette1BitEngine<uint8_t>>(header, src, dst);
    else
      e = manager_->create_initiated<CIP_ApplyPalette1BitEngine<uint16_t>>(header, src, dst);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
