#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Reverses the bit order of every byte.
class CIP_BitReverseEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_BitReverseEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst) override;
  bool execute() override;
};

// The byte with its bits in reverse order.
uint8_t cip_reverse_bits(uint8_t byte);

}  // namespace cip
