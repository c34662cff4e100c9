// Widens 1-bit samples to T through a table of the eight samples of every byte.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DataType;

template <class T>
class CIP_Convert1To8xNBitsEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_Convert1To8xNBitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_DataType* type, uint16_t bits, int32_t value0, int32_t value1);

 private:
  T value0_ = T();
  T value1_ = T();
  uint64_t whole_bytes_ = 0;
  uint16_t remaining_ = 0;
  T* table_ = nullptr;
};

}  // namespace cip
