// Builds the repair filter that tidies one-pixel defects of 8-bit images of 0
// and 255 before the LCAI doubling.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_RepairImageforLCAI : public CIP_EngineCreator {
 public:
  explicit CIP_RepairImageforLCAI(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_RepairImageforLCAI() override = default;
  // Mode 0 (copy) to 4; an engine is built even for mode 0. Null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, int32_t mode);
};

}  // namespace cip
