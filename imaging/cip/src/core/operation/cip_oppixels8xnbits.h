#pragma once
#include "core/operation/cip_pixeloperator.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

// Builds a pixel operator engine for samples of 8 to 64 bits over base, overlay
// and, masked, the mask, with the overlay already placed inside the base at (x, y).
class CIP_OpPixels8xNBits : public CIP_EngineCreator {
 public:
  explicit CIP_OpPixels8xNBits(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs, uint64_t x, uint64_t y);

 protected:
  virtual CIP_Engine* create_engine(const CIP_Vector<const CIP_Header*>& src_headers,
                                    const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer,
                                    uint64_t x, uint64_t y) = 0;
  // 2 inputs unmasked, 3 masked.
  virtual size_t input_count() const = 0;
  bool check(const CIP_Vector<CIP_Engine*>& inputs) const;
};

}  // namespace cip
