// Writes a pipeline's output into the caller's buffers, asking the caller's
// callback for the next buffer whenever the current one is full.
#pragma once
#include "core/memory/cip_analyzeengine.h"
#include "core/memory/cip_writememorycallbackinfo.h"

namespace cip {

class CIP_WriteMemoryEngine : public CIP_AnalyzeEngine {
 public:
  explicit CIP_WriteMemoryEngine(CIP_Manager* manager);
  using CIP_AnalyzeEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, uint8_t* data, uint64_t size,
                        uint64_t* counter, CIP_WriteMemoryCallback callback, uintptr_t user);

 private:
  bool next_buffer();

  uint64_t* counter_ = nullptr;
  uint64_t own_counter_ = 0;
  CIP_WriteMemoryCallback callback_;
  CIP_WriteMemoryCallbackInfo info_;
  bool going_on_ = true;
  uint64_t lines_written_ = 0;
  uint8_t* position_ = nullptr;
  uint64_t left_ = 0;
  uint64_t lines_expected_ = 0;
  bool raw_ = false;
  uint8_t mask_ = 0xFF;
};

}  // namespace cip
