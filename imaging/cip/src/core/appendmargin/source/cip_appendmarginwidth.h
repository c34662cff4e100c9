#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Joins blocks of one colour to the left and right of an image.
class CIP_AppendMarginWidth : public CIP_EngineCreator {
 public:
  explicit CIP_AppendMarginWidth(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t left, uint64_t right, const CIP_Vector<unsigned int>& values);
};

}  // namespace cip
