// Decodes a tz_rle image into raw 1-bit lines.
#pragma once
#include "core/tzrle/tzrledecoder.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DecodeTZRLEEngine : public CIP_ProcessEngine {
 public:
  // The run words of the source buffer, one block copy at a time.
  class DataInStream : public CIP_Object, public TZRLEDecoder::DataInStream {
   public:
    explicit DataInStream(CIP_Manager* manager) : CIP_Object(manager) {}
    ~DataInStream() override;
    bool terminate() override;
    bool initiate(CIP_SrcBuffer* src_buffer);
    bool read(uint32_t* value) override;

   private:
    CIP_SrcBuffer* src_ = nullptr;
    uint8_t* block_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    uint64_t length_ = 0;
  };

  explicit CIP_DecodeTZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  DataInStream* stream_ = nullptr;
  TZRLEDecoder* decoder_ = nullptr;
  uint64_t lines_ = 0;
};

}  // namespace cip
