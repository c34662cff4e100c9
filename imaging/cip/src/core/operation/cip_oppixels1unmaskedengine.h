#pragma once
#include "core/operation/cip_oppixels1engine.h"

namespace cip {

// Replaces the covered bits of each base line by the overlay's.
template <class OPBin>
class CIP_OpPixels1UnMaskedEngine : public CIP_OpPixels1Engine<OPBin> {
 public:
  explicit CIP_OpPixels1UnMaskedEngine(CIP_Manager* manager) : CIP_OpPixels1Engine<OPBin>(manager) {}
  bool execute() override;
};

}  // namespace cip
