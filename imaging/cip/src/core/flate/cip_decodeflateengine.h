// Flate (zlib) strips to raw rows through zlib's inflate.
#pragma once
#include <zlib.h>

#include "framework/engine/cip_processengine.h"

struct libdeflate_decompressor;

namespace cip {

class CIP_FlateStripMemory;

class CIP_DecodeFlateEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_DecodeFlateEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_DecodeFlateEngine() override;
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  // memory (may be null) is shared with the decoders of the page's other strips;
  // coded_bytes (0 when unknown) bounds the coded strip, so that a whole strip
  // is asked for in a block of its own size; predictor_samples (0: none, 8-bit
  // rows only) undoes the horizontal predictor while the rows are copied out.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                CIP_FlateStripMemory* memory, uint64_t coded_bytes, uint16_t predictor_samples = 0);
  bool terminate() override;
  bool execute() override;

 private:
  bool decode_whole(uint8_t* target);
  bool decode_from(const uint8_t* data, uint64_t size, uint8_t* target, bool& decoded);
  bool append_gathered(const uint8_t* p, uint64_t length);
  bool gather_input();
  bool inflate_stage();
  void end();
  void release_memory();
  uint8_t* take_block(bool coded, uint64_t bytes, uint64_t& capacity);
  void give_block(bool coded, uint8_t* block, uint64_t capacity);

  z_stream stream_ = {};
  int flush_ = Z_SYNC_FLUSH;
  int result_ = Z_OK;
  bool open_ = false;
  bool ended_ = false;
  bool stream_done_ = false;
  const uint8_t* in_block_ = nullptr;
  uint64_t expected_ = 0;
  uint64_t inflated_ = 0;
  uint64_t stage_bytes_ = 0;
  // A small strip is read whole and decoded in one call; the stream path
  // then only serves what that call could not take.
  bool whole_tried_ = false;
  bool whole_ = false;
  uint8_t* gathered_ = nullptr;
  uint64_t gathered_bytes_ = 0;
  uint64_t gathered_capacity_ = 0;
  bool gathered_fed_ = false;
  // Decoded rows not yet handed on: the whole strip, or one stage of inflate.
  uint8_t* staged_ = nullptr;
  uint64_t staged_capacity_ = 0;
  uint64_t staged_bytes_ = 0;
  uint64_t staged_sent_ = 0;
  // The whole strip was decoded into memory our reader lent for its rows
  // (staged_ points there and is not ours): rows found where the reader
  // lends them are not copied.
  bool in_place_ = false;
  CIP_FlateStripMemory* shared_ = nullptr;
  uint64_t coded_bytes_ = 0;
  uint16_t predictor_samples_ = 0;
};

}  // namespace cip
