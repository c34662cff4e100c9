// Base of the engines that decode CCITT data into packed 1-bit lines.
#pragma once
#include "core/ccitt/cip_ccittallocator.h"
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_processengine.h"

class TZCCITTDecoder;

namespace cip {

class CIP_CCITTDataInStream;

class CIP_DecodeCCITTEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_DecodeCCITTEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager), allocator_(manager) {}
  using CIP_ProcessEngine::initiate;
  // strip_byte_counts may be null or empty (one coded stream); rows_per_strip 0: one stream.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip);
  bool execute() override;
  bool terminate() override;
  // Lines that carried a codec warning (each one reported).
  uint64_t warnings() const { return warnings_; }

 protected:
  // Takes the decoder; false (and frees it) when it could not be built.
  bool adopt(TZCCITTDecoder* decoder);
  // Moves to the next strip when this line starts one.
  void enter_strip();

  CIP_CCITTDataInStream* stream_ = nullptr;
  TZCCITTDecoder* decoder_ = nullptr;
  CIP_CCITTAllocator allocator_;
  uint64_t lines_ = 0;
  uint64_t width_ = 0;
  uint64_t produced_ = 0;
  uint32_t rows_per_strip_ = 0;
  uint64_t warnings_ = 0;
  const char* execute_text_ = "CIP_DecodeCCITTEngine::execute()";
  const char* initiate_text_ = "CIP_DecodeCCITTEngine::initiate()";
  // Run-line output (the TZRLE engines): the decoded line's words.
  bool tzrle_output_ = false;
  uint32_t* words_ = nullptr;
  uint64_t word_count_ = 0;
};

// The same decoding with run-length (tz_rle) lines as output.
class CIP_DecodeCCITTToTZRLEEngine : public CIP_DecodeCCITTEngine {
 public:
  explicit CIP_DecodeCCITTToTZRLEEngine(CIP_Manager* manager) : CIP_DecodeCCITTEngine(manager) {
    execute_text_ = "CIP_DecodeCCITTToTZRLEEngine::execute()";
    initiate_text_ = "CIP_DecodeCCITTToTZRLEEngine::initiate()";
    tzrle_output_ = true;
  }
};

}  // namespace cip
