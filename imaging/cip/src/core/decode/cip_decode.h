// Base of the operations that put a decoder behind a coded input.
#pragma once
#include "framework/base/cip_header.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/engine/cip_enginecreator.h"
#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_DecodeOption;
class CIP_EncodeType;

class CIP_Decode : public CIP_EngineCreator {
 public:
  explicit CIP_Decode(CIP_Manager* manager);
  // The decoding engine, or the input itself when it is already decoded.
  virtual CIP_Engine* engine(CIP_Engine* input) = 0;
  virtual CIP_DecodeOption* option() { return nullptr; }
  virtual const CIP_EncodeType* encode_type() const = 0;

 protected:
  // Puts a CCITT decoding engine behind input; an input already of the
  // decoded kind comes back unchanged.
  template <class Engine, class CodecOption>
  CIP_Engine* build_ccitt(CIP_Engine* input, const CodecOption* option,
                          const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip,
                          const CIP_EncodeType* decoded, const char* text) {
    if (!input || !input->header()) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, text);
      return nullptr;
    }
    const CIP_Header* header = input->header();
    if (header->encode_type() == decoded) return input;
    CIP_SrcBuffer* src = input->src_buffer();
    CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
    CIP_Engine* e = dst ? manager_->create_initiated<Engine>(header, src, dst, option, strip_byte_counts,
                                                             rows_per_strip)
                        : nullptr;
    return regist_engine(e, src, dst);
  }
};

}  // namespace cip
