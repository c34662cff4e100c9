// Builds the lightness-preserving reduction of an 8-bit image over the image
// and its lightness as 8-bit gray.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ScaleLightness8xNR : public CIP_EngineCreator {
 public:
  explicit CIP_ScaleLightness8xNR(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_ScaleLightness8xNR() override = default;
  // The colour input itself when it already has the size; null after a report.
  virtual CIP_Engine* engine(CIP_Engine* colour, CIP_Engine* lightness, uint64_t width, uint64_t height,
                             uint8_t darkest);
};

}  // namespace cip
