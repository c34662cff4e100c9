/*
 * Declares the builder for masked operations on samples of whole bytes; the operator and sample
 * type are fixed at compile time and passed on to the engine.
 */
#pragma once
#include "core/operation/cip_oppixels8xnbits.h"

namespace cip {

template <class OPBin, class DataType>
class CIP_OpPixels8xNBitsMasked : public CIP_OpPixels8xNBits {
 public:
  explicit CIP_OpPixels8xNBitsMasked(CIP_Manager* manager) : CIP_OpPixels8xNBits(manager) {}

 protected:
  CIP_Engine* create_engine(const CIP_Vector<const CIP_Header*>& src_headers,
                            const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer, uint64_t x,
                            uint64_t y) override;
  // The masked engine's execute() fails on any other count.
  size_t input_count() const override { return 3; }
};

}  // namespace cip
