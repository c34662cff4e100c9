// Delivers a non-interlaced PNG one row per step.
#pragma once
#include "wrapper/png/source/cip_readpngengine.h"

namespace cip {

class CIP_ReadPNGNoninterlaceEngine : public CIP_ReadPNGEngine {
 public:
  explicit CIP_ReadPNGNoninterlaceEngine(CIP_Manager* manager) : CIP_ReadPNGEngine(manager) {}
  using CIP_ReadPNGEngine::initiate;
  bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNGInfo& info) override;
  bool execute() override;
};

}  // namespace cip
