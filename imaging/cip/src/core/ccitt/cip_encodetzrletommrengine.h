// Encodes run-length (tz_rle) lines as T.6 (MMR) data.
#pragma once
#include "core/ccitt/cip_ccittoption.h"
#include "core/ccitt/cip_encodeccittengine.h"

namespace cip {

// Adds only the MMR option; gathering lines from blocks, coding and cleanup come from the base.
class CIP_EncodeTZRLEToMMREngine : public CIP_EncodeTZRLEToCCITTEngine {
 public:
  explicit CIP_EncodeTZRLEToMMREngine(CIP_Manager* manager) : CIP_EncodeTZRLEToCCITTEngine(manager) {}
  using CIP_EncodeTZRLEToCCITTEngine::initiate;
  // An overload beside the inherited three-argument initiate(), which the using line keeps
  // visible.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_CCITTMMROption* option);
};

}  // namespace cip
