#pragma once
#include "core/operation/cip_oppixels8xnbitsengine.h"

namespace cip {

// Each covered base sample b becomes OPBin(b, overlay sample).
template <class OPBin, class DataType>
class CIP_OpPixels8xNBitsUnMaskedEngine : public CIP_OpPixels8xNBitsEngine<OPBin, DataType> {
 public:
  explicit CIP_OpPixels8xNBitsUnMaskedEngine(CIP_Manager* manager)
      : CIP_OpPixels8xNBitsEngine<OPBin, DataType>(manager) {}
  bool execute() override;
};

}  // namespace cip
