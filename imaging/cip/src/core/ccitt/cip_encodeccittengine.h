// Base of the engines that encode packed 1-bit lines as CCITT data.
#pragma once
#include <cstdint>
#include <vector>

#include "core/ccitt/cip_ccittallocator.h"
#include "framework/engine/cip_processengine.h"

class TZCCITTEncoder;

namespace cip {

class CIP_CCITTDataOutStream;

class CIP_EncodeCCITTEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_EncodeCCITTEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager), allocator_(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;
  bool terminate() override;
  // Where the changes of the last line (run starts and run ends + 1) go
  // once every line was coded; the caller's, as the engine may end first.
  void tell_last_line(std::vector<int32_t>* to, bool* told) {
    last_line_ = to;
    told_ = told;
  }

 protected:
  // The checks and buffers both input forms share.
  bool initiate_base(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                     const CIP_EncodeType* input_type, uint64_t src_block, const char* text);
  bool adopt(TZCCITTEncoder* encoder);
  // The input ended: a stream short of the height is written out and refused.
  bool end_of_input(const char* text);

  CIP_CCITTDataOutStream* stream_ = nullptr;
  TZCCITTEncoder* encoder_ = nullptr;
  CIP_CCITTAllocator allocator_;
  bool done_ = false;
  std::vector<int32_t>* last_line_ = nullptr;
  bool* told_ = nullptr;
};

// Encodes run-length (tz_rle) lines; a line may span source blocks.
class CIP_EncodeTZRLEToCCITTEngine : public CIP_EncodeCCITTEngine {
 public:
  explicit CIP_EncodeTZRLEToCCITTEngine(CIP_Manager* manager) : CIP_EncodeCCITTEngine(manager) {}
  using CIP_EncodeCCITTEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;
  bool terminate() override;

 private:
  uint64_t line_bytes_ = 0;     // the largest run line of the width
  uint8_t* assembly_ = nullptr;  // the line being gathered, line_bytes_ long
  uint64_t filled_ = 0;
};

}  // namespace cip
