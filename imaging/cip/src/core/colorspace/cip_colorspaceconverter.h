#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;
class CIP_CsUtility;

// Builds the chain of engines that a conversion plan describes.
class CIP_ColorSpaceConverter : public CIP_EngineCreator {
 public:
  explicit CIP_ColorSpaceConverter(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_ColorType* target, const CIP_CsUtility& plan);

  // One step of a chain: its input, the colour type it ends in and the
  // pipeline's bits per sample.
  CIP_Engine* engine_lut(CIP_Engine* input, const CIP_ColorType* target, uint64_t bits, const CIP_CsUtility& plan);
  CIP_Engine* engine_matrix(CIP_Engine* input, const CIP_ColorType* target, uint64_t bits,
                            const CIP_CsUtility& plan);
  CIP_Engine* engine_dlut(CIP_Engine* input, const CIP_ColorType* target, uint64_t bits, const CIP_CsUtility& plan);
  // gray to s_rgb by replication; any other pair is refused.
  CIP_Engine* engine_special(CIP_Engine* input, const CIP_ColorType* target);

 private:
  CIP_Engine* engine_relabel(CIP_Engine* input, const CIP_ColorType* target);
};

}  // namespace cip
