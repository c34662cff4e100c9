// The abstract scaling operation: scales its input to a new width and height
// without the caller knowing the method.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Engine;

class CIP_Scale : public CIP_EngineCreator {
 public:
  explicit CIP_Scale(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_Scale() override = default;
  // The engine whose output is the input scaled to width x height; the input
  // itself when there is nothing to do; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) = 0;
};

}  // namespace cip
