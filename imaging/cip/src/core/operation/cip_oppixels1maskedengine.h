#pragma once
#include "core/operation/cip_oppixels1engine.h"

namespace cip {

// Takes the overlay's bit where the mask bit is set and keeps the base's elsewhere.
template <class OPBin>
class CIP_OpPixels1MaskedEngine : public CIP_OpPixels1Engine<OPBin> {
 public:
  explicit CIP_OpPixels1MaskedEngine(CIP_Manager* manager) : CIP_OpPixels1Engine<OPBin>(manager) {}
  using CIP_OpPixels1Engine<OPBin>::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer, uint64_t x, uint64_t y) override;
  bool terminate() override;
  bool execute() override;

 private:
  uint8_t* mask_line_ = nullptr;
};

}  // namespace cip
