// Writes a raw image into one caller buffer: the whole image as one block, or
// line by line when the pad bits of each line must be cleared.
#pragma once
#include "core/memory/cip_analyzeengine.h"

namespace cip {

class CIP_WriteRawByteArrayEngine : public CIP_AnalyzeEngine {
 public:
  explicit CIP_WriteRawByteArrayEngine(CIP_Manager* manager) : CIP_AnalyzeEngine(manager) {}
  using CIP_AnalyzeEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, uint8_t* data, uint64_t size,
                        uint64_t* counter);

 private:
  uint8_t* position_ = nullptr;
  uint64_t left_ = 0;
  bool too_small_ = false;
  uint64_t blocks_ = 0;
  uint64_t lines_expected_ = 0;
  uint8_t mask_ = 0xFF;
  uint64_t* counter_ = nullptr;
  uint64_t own_counter_ = 0;
};

// The mask that clears the pad bits after the last pixel of a raw line: 0xFF
// when there are none (8 or more bits per sample, or a line that ends on a
// byte boundary).
uint8_t cip_last_byte_mask(const CIP_Header& header);

}  // namespace cip
