// PackBits strips to raw rows.
#pragma once
#include "core/packbits/cip_tzpackbitsdecoder.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Joins a source buffer of coded bytes to a decoder that fills one destination row per execute()
// call. The engine owns both the stream and the decoder, and the decoder reads through the stream,
// so the stream must outlive it. Rows are counted against the header's height, which ends the
// decoding even if coded bytes remain.
class CIP_DecodePackBitsEngine : public CIP_ProcessEngine {
 public:
  // The coded bytes of the source buffer, one staged block at a time.
  class DecodeStream : public CIP_Object, public TZPackBitsDecoder::DataInStream {
   public:
    explicit DecodeStream(CIP_Manager* manager) : CIP_Object(manager) {}
    bool initiate(CIP_SrcBuffer* src);
    bool terminate() override;
    bool read(uint8_t* byte) override;
    bool read(uint8_t* dest, uint32_t n) override;
    uint32_t peek(const uint8_t** data) override;
    void advance(uint32_t n) override;

   private:
    bool next_block();

    CIP_SrcBuffer* src_ = nullptr;
    uint8_t* block_ = nullptr;
    uint64_t block_bytes_ = 0;
    // The unread bytes are block_[pos_] up to block_[length_ - 1]; equal values mean that a new
    // block is needed.
    uint64_t pos_ = 0;
    uint64_t length_ = 0;
  };

  explicit CIP_DecodePackBitsEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  DecodeStream* stream_ = nullptr;
  TZPackBitsDecoder* decoder_ = nullptr;
  uint64_t height_ = 0;
  uint64_t rows_ = 0;
  uint32_t row_bytes_ = 0;
};

}  // namespace cip
