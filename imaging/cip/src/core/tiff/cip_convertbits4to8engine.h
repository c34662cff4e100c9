/*
 * Declares the line engine whose lookup table lives from initiate() to terminate().
 */
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ConvertBits4To8Engine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ConvertBits4To8Engine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;

 private:
  // Two output bytes for each input byte.
  uint8_t* table_ = nullptr;
  // Samples in one line, over all channels: 3 samples per pixel and a width of 5 give 15.
  uint64_t samples_ = 0;
};

}  // namespace cip
