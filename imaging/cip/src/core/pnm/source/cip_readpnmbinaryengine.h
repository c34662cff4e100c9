// Delivers binary PNM pixel lines as stored.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_PNMInfo;

class CIP_ReadPNMBinaryEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadPNMBinaryEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNMInfo& info);
  bool execute() override;

 private:
  // Lines delivered so far; execute() returns false once this reaches the height.
  uint32_t lines_ = 0;
  // Set in initiate(); a line read with any other byte count is an error.
  uint64_t line_bytes_ = 0;
};

}  // namespace cip
