// Decodes T.4 two-dimensional (MR) data into packed 1-bit lines.
#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/ccitt/cip_decodeccittengine.h"

namespace cip {

// Declares only the MR form of initiate(); the rest of the decoding interface is inherited.
class CIP_DecodeMREngine : public CIP_DecodeCCITTEngine {
 public:
  explicit CIP_DecodeMREngine(CIP_Manager* manager) : CIP_DecodeCCITTEngine(manager) {}
  using CIP_DecodeCCITTEngine::initiate;
  // Without this class's using line, this overload would hide the inherited initiate() forms. The
  // strip arguments default to null and 0.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_CCITTMROption* option, const CIP_Vector<unsigned int>* strip_byte_counts = nullptr,
                uint32_t rows_per_strip = 0);
};

}  // namespace cip
