// Encodes packed 1-bit lines as T.6 (MMR) data.
#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/ccitt/cip_encodeccittengine.h"

namespace cip {

class CIP_EncodeMMREngine : public CIP_EncodeCCITTEngine {
 public:
  explicit CIP_EncodeMMREngine(CIP_Manager* manager) : CIP_EncodeCCITTEngine(manager) {}
  using CIP_EncodeCCITTEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_CCITTMMROption* option);
};

}  // namespace cip
