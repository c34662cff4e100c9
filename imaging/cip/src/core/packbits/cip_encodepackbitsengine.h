#pragma once
#include "core/packbits/cip_tzpackbitsencoder.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// One coded line per destination block, of exactly its coded length.
class CIP_EncodePackBitsEngine : public CIP_ProcessEngine {
 public:
  // Bytes into one destination block, refusing what passes its capacity.
  class EncodeStream final : public TZPackBitsEncoder::DataOutStream {
   public:
    EncodeStream(uint8_t* block, uint64_t capacity) : block_(block), capacity_(capacity) {}
    bool write(uint8_t byte) override;
    bool write(const uint8_t* data, uint32_t n) override;
    uint64_t position() const { return position_; }

   private:
    uint8_t* block_;
    uint64_t capacity_;
    uint64_t position_ = 0;
  };

  explicit CIP_EncodePackBitsEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;

 private:
  uint64_t line_count_ = 0;
  uint64_t lines_done_ = 0;
};

}  // namespace cip
