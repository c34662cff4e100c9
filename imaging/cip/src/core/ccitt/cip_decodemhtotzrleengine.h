// Decodes T.4 one-dimensional (MH) data into run-length (tz_rle) lines.
#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/ccitt/cip_decodeccittengine.h"

namespace cip {

class CIP_DecodeMHToTZRLEEngine : public CIP_DecodeCCITTToTZRLEEngine {
 public:
  explicit CIP_DecodeMHToTZRLEEngine(CIP_Manager* manager) : CIP_DecodeCCITTToTZRLEEngine(manager) {}
  using CIP_DecodeCCITTToTZRLEEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_CCITTMHOption* option, const CIP_Vector<unsigned int>* strip_byte_counts = nullptr,
                uint32_t rows_per_strip = 0);
};

}  // namespace cip
