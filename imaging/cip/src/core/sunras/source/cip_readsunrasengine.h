// Delivers the stored lines of a Sun raster file, skipping the 16-bit line pad.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_SunrasInfo;

class CIP_ReadSunrasEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadSunrasEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_SunrasInfo& info);
  bool execute() override;

 private:
  uint64_t lines_ = 0;
  uint64_t line_bytes_ = 0;
  uint64_t pad_ = 0;
};

}  // namespace cip
