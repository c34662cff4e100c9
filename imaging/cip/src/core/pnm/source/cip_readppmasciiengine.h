// Delivers text PGM and PPM samples unscaled: bytes, or host-order 16-bit values.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_PNMInfo;

class CIP_ReadPPMAsciiEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadPPMAsciiEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNMInfo& info);
  bool execute() override;

 private:
  bool skip_whitespace();
  bool get_value(uint32_t* value);
  bool read_value(uint32_t* value);

  uint32_t lines_ = 0;
  uint8_t sample_bytes_ = 1;
};

}  // namespace cip
