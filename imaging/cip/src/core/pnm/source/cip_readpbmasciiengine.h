// Delivers text PBM pixels packed eight to a byte, most significant bit first.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_PNMInfo;

class CIP_ReadPBMAsciiEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadPBMAsciiEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNMInfo& info);
  bool execute() override;

 private:
  bool read_value(uint8_t* byte, uint8_t bit);

  uint32_t lines_ = 0;
  uint64_t whole_bytes_ = 0;
  uint8_t rest_ = 0;
  // The header's last whitespace was consumed, so the first value may start at once.
  uint8_t separator_ = 1;
};

}  // namespace cip
