#pragma once
#include "core/operation/cip_oppixels.h"

namespace cip {

// The front end with a 1-bit mask of the overlay's size: the mask is widened to
// the overlay's depth and samples per pixel before the engine is built.
template <class OPBin, class DataType>
class CIP_OpPixelsMasked : public CIP_OpPixels {
 public:
  explicit CIP_OpPixelsMasked(CIP_Manager* manager) : CIP_OpPixels(manager) {}

 protected:
  CIP_Engine* create_engine(CIP_Vector<CIP_Engine*>& inputs, uint64_t x, uint64_t y) override;
  size_t input_count() const override { return 3; }
};

}  // namespace cip
