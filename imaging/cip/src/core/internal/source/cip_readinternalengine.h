// Delivers the stored data: raw data a line per step with samples brought to
// host order, coded data in workflow-sized blocks as stored.
#pragma once
#include "framework/engine/cip_readengine.h"
#include "framework/io/cip_byteswapper.h"

namespace cip {

class CIP_InternalInfo;

class CIP_ReadInternalEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadInternalEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_InternalInfo& info);
  bool execute() override;

 private:
  uint32_t sample_bytes_ = 0;
  uint64_t remaining_ = 0;
  uint64_t block_bytes_ = 0;
  // The file is big-endian.
  CIP_ByteSwapper swapper_{0};
};

}  // namespace cip
