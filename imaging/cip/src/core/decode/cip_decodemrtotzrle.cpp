#include "core/decode/cip_decodemrtotzrle.h"

#include "core/ccitt/cip_decodemrtotzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodeMRToTZRLE::engine(CIP_Engine* input) {
  return build(input, option_, nullptr, 0, "CIP_DecodeMRToTZRLE::engine()");
}

const CIP_EncodeType* CIP_DecodeMRToTZRLE::encode_type() const { return CIP_EncodeType_mr::instance(); }

CIP_Engine* CIP_DecodeMRToTZRLE::build(CIP_Engine* input, const CIP_DecodeMROption& option,
                                       const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip,
                                       const char* text) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, text);
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeMRToTZRLEEngine>(
                            header, src, dst, static_cast<const CIP_CCITTMROption*>(&option), strip_byte_counts,
                            rows_per_strip)
                      : nullptr;
  return regist_engine(e, src, dst);
}

}  // namespace cip
