// The engine the caller of the TIFF code writer runs: each step pulls one
// strip out of the code engine.
#pragma once
#include "framework/engine/cip_nooutputengine.h"

namespace cip {

class CIP_WriteTIFFCodeEngineDummy : public CIP_WriteEngine {
 public:
  explicit CIP_WriteTIFFCodeEngineDummy(CIP_Manager* manager) : CIP_WriteEngine(manager) {}
  using CIP_WriteEngine::initiate;
  bool initiate(const CIP_Header* header, CIP_SrcBuffer* src_buffer, CIP_OutputStorage* storage) override;
  bool execute() override;
};

}  // namespace cip
