#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Joins blocks of one colour above and below an image.
class CIP_AppendMarginHeight : public CIP_EngineCreator {
 public:
  explicit CIP_AppendMarginHeight(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t top, uint64_t bottom, const CIP_Vector<unsigned int>& values);
};

}  // namespace cip
