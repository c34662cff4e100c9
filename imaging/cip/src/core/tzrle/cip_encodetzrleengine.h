#pragma once
#include "core/tzrle/tzrleencoder.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Raw 1-bit lines to run-length lists that run on continuously across
// destination blocks; every block but the last is full.
class CIP_EncodeTZRLEEngine : public CIP_ProcessEngine {
 public:
  class DataOutStream : public CIP_Object, public TZRLEEncoder::DataOutStream {
   public:
    explicit DataOutStream(CIP_Manager* manager) : CIP_Object(manager) {}
    // Hands on a partly filled block.
    ~DataOutStream() override;
    bool terminate() override { return flush(); }
    bool initiate(CIP_DstBuffer* dst_buffer);
    bool write(uint32_t value) override;
    // Releases a partly filled block with its fill as length.
    bool flush();

   private:
    CIP_DstBuffer* dst_ = nullptr;
    uint64_t block_bytes_ = 0;
    uint64_t position_ = 0;
    uint8_t* block_ = nullptr;
  };

  explicit CIP_EncodeTZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  DataOutStream* stream_ = nullptr;
  TZRLEEncoder* coder_ = nullptr;
};

}  // namespace cip
