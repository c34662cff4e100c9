#pragma once
#include "core/tiff/cip_upsamplechromaengine.h"

namespace cip {

// Units of two rows: the lower row waits in a store of its own for the next step.
class CIP_UpsampleChroma420Engine : public CIP_UpsampleChromaEngine {
 public:
  explicit CIP_UpsampleChroma420Engine(CIP_Manager* manager) : CIP_UpsampleChromaEngine(manager) {}
  using CIP_UpsampleChromaEngine::initiate;
  bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool process_row(uint8_t* out) override;
  uint64_t row_bytes(uint64_t width) const override;

 private:
  uint8_t* second_row_ = nullptr;
};

}  // namespace cip
