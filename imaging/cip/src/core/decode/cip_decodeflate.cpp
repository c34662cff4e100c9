/*
 * Puts a flate decoding engine behind a coded input, connecting the input's source buffer to a new
 * proxy destination. Raw input is returned as it is.
 */
#include "core/decode/cip_decodeflate.h"

#include "core/flate/cip_decodeflateengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// A single stream: no shared memory, coded size unknown and, by default, no predictor.
CIP_Engine* CIP_DecodeFlate::engine(CIP_Engine* input) { return engine(input, nullptr, 0); }

CIP_Engine* CIP_DecodeFlate::engine(CIP_Engine* input, CIP_FlateStripMemory* memory, uint64_t coded_bytes,
                                    uint16_t predictor_samples) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodeFlate::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->encode_type() == CIP_EncodeType_raw::instance()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  // Each step runs only if the one before gave a result, so a null src leaves dst and e null too;
  // regist_engine is called in either case.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeFlateEngine>(header, src, dst, memory, coded_bytes,
                                                                                predictor_samples) : nullptr;
  return regist_engine(e, src, dst);
}

const CIP_EncodeType* CIP_DecodeFlate::encode_type() const { return CIP_EncodeType_flate::instance(); }

}  // namespace cip
