// Delivers an interlaced PNG as one block: Adam7 passes need the whole image.
#pragma once
#include "wrapper/png/source/cip_readpngengine.h"

namespace cip {

class CIP_ReadPNGInterlaceEngine : public CIP_ReadPNGEngine {
 public:
  explicit CIP_ReadPNGInterlaceEngine(CIP_Manager* manager) : CIP_ReadPNGEngine(manager) {}
  using CIP_ReadPNGEngine::initiate;
  bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNGInfo& info) override;
  bool execute() override;

 private:
  uint64_t image_bytes_ = 0;
};

}  // namespace cip
