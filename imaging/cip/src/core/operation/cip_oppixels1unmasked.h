/*
 * Declares the builder for 1-bit operations without a mask, which supplies CIP_OpPixels1 with the
 * engine to create and the number of inputs.
 */
#pragma once
#include "core/operation/cip_oppixels1.h"

namespace cip {

template <class OPBin>
class CIP_OpPixels1UnMasked : public CIP_OpPixels1 {
 public:
  explicit CIP_OpPixels1UnMasked(CIP_Manager* manager) : CIP_OpPixels1(manager) {}

 protected:
  CIP_Engine* create_engine(const CIP_Vector<const CIP_Header*>& src_headers,
                            const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer, uint64_t x,
                            uint64_t y) override;
  // Base and overlay.
  size_t input_count() const override { return 2; }
};

}  // namespace cip
