#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Surrounds an image with margins of one colour (one value per sample);
// left and right first, so the corners take the margin colour too.
class CIP_AppendMargin : public CIP_EngineCreator {
 public:
  explicit CIP_AppendMargin(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t top, uint64_t bottom, uint64_t left, uint64_t right,
                     const CIP_Vector<unsigned int>& values);
};

}  // namespace cip
