#pragma once
#include "core/operation/cip_oppixels.h"

namespace cip {

// The front end without a mask; picks the engine builder by the base's bits per
// sample, data type and the operator.
template <class OPBin>
class CIP_OpPixelsUnMasked : public CIP_OpPixels {
 public:
  explicit CIP_OpPixelsUnMasked(CIP_Manager* manager) : CIP_OpPixels(manager) {}
  using CIP_OpPixels::engine;
  virtual CIP_Engine* engine(CIP_Engine* base, CIP_Engine* overlay, int64_t x, int64_t y) {
    return engine(base, overlay, nullptr, x, y);
  }

 protected:
  CIP_Engine* create_engine(CIP_Vector<CIP_Engine*>& inputs, uint64_t x, uint64_t y) override;
  size_t input_count() const override { return 2; }
};

}  // namespace cip
