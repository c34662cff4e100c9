/*
 * Chains a PackBits decoder behind an input engine, reading from that engine's source buffer and
 * writing to a new proxy buffer.
 */
#include "core/decode/cip_decodepackbits.h"

#include "core/packbits/cip_decodepackbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodePackBits::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodePackBits::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // Raw input needs no decoder, so the caller may get its own engine back.
  if (header->encode_type() == CIP_EncodeType_raw::instance()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  // Each step runs only if the one before gave a pointer, so e is null after a failure.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodePackBitsEngine>(header, src, dst) : nullptr;
  return regist_engine(e, src, dst);
}

const CIP_EncodeType* CIP_DecodePackBits::encode_type() const { return CIP_EncodeType_pack_bits::instance(); }

}  // namespace cip
