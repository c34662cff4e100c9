// The run list of the run-length line reader and writer.
#pragma once
#include "core/tzrle/cip_tzrlerun.h"
#include "core/tzrle/cip_tzrlerunvectorbase.h"

namespace cip {

class CIP_TZRLERunVector : public CIP_TZRLERunVectorBase<CIP_TZRLERun> {
 public:
  explicit CIP_TZRLERunVector(CIP_Manager* manager) : CIP_TZRLERunVectorBase<CIP_TZRLERun>(manager) {}
};

}  // namespace cip
