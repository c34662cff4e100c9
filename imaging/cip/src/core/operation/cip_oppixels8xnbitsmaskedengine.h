#pragma once
#include "core/operation/cip_oppixels8xnbitsengine.h"

namespace cip {

// Takes the overlay's bits where the mask sample's bits are set (a widened
// 1-bit mask: all ones or 0) and the base's elsewhere.
template <class OPBin, class DataType>
class CIP_OpPixels8xNBitsMaskedEngine : public CIP_OpPixels8xNBitsEngine<OPBin, DataType> {
 public:
  explicit CIP_OpPixels8xNBitsMaskedEngine(CIP_Manager* manager) : CIP_OpPixels8xNBitsEngine<OPBin, DataType>(manager) {}
  bool execute() override;
};

}  // namespace cip
