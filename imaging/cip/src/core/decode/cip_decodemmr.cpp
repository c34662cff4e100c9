#include "core/decode/cip_decodemmr.h"

#include "core/ccitt/cip_decodemmrengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodeMMR::engine(CIP_Engine* input) {
  return build(input, option_, nullptr, 0, "CIP_DecodeMMR::engine()");
}

const CIP_EncodeType* CIP_DecodeMMR::encode_type() const { return CIP_EncodeType_mmr::instance(); }

CIP_Engine* CIP_DecodeMMR::build(CIP_Engine* input, const CIP_DecodeMMROption& option,
                                const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip,
                                const char* text) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, text);
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->is_raw()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeMMREngine>(
                            header, src, dst, static_cast<const CIP_CCITTMMROption*>(&option), strip_byte_counts,
                            rows_per_strip)
                      : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
