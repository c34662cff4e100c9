#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Integer area reduction of both axes by whole factors: the height first,
// then the width.
class CIP_ScaleIAR : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleIAR(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleIAR() override = default;
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width_factor, uint64_t height_factor);
};

}  // namespace cip
