#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Keeps one channel, or a run of consecutive channels from first, of the input's
// pixels, under the caller's colour type (two channels: unknown). A selection
// that keeps every channel, or a one-channel input, is answered by the input.
class CIP_SelectChannel : public CIP_EngineCreator {
 public:
  explicit CIP_SelectChannel(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t first, uint16_t count, const CIP_ColorType* color_type);
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t channel, const CIP_ColorType* color_type);
};

}  // namespace cip
