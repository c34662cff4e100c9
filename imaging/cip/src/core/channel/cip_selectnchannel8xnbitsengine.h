/*
 * Declares the engine that copies a channel run of whole-byte samples; initiate() fills the
 * private fields and execute() reads them for each line.
 */
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Keeps channels first .. first + count - 1 of 8, 16, 32 or 64-bit samples.
class CIP_SelectNChannel8xNbitsEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_SelectNChannel8xNbitsEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint16_t first, uint16_t count, const CIP_ColorType* color_type);

 private:
  uint16_t bits_ = 0;
  uint16_t samples_ = 0;
  uint16_t first_ = 0;
  uint16_t count_ = 0;
  // Bounds the pixel loop in execute(), which stops before a pixel that would pass this length.
  uint64_t src_line_bytes_ = 0;
  uint64_t dst_line_bytes_ = 0;
};

}  // namespace cip
