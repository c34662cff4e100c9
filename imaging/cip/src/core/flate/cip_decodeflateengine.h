// Flate (zlib) strips to raw rows through zlib's inflate.
#pragma once
#include <zlib.h>

#include "framework/engine/cip_processengine.h"

struct libdeflate_decompressor;

namespace cip {

class CIP_DecodeFlateEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_DecodeFlateEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  bool decode_whole();
  bool gather_input();
  bool execute_whole();
  bool execute_stream();

  z_stream stream_ = {};
  int flush_ = Z_SYNC_FLUSH;
  int result_ = Z_OK;
  bool open_ = false;
  bool ended_ = false;
  const uint8_t* in_block_ = nullptr;
  uint64_t expected_ = 0;
  uint64_t produced_ = 0;
  uint64_t out_block_bytes_ = 0;
  // A small strip is read whole and decoded in one call; the stream path
  // then only serves what that call could not take.
  bool whole_tried_ = false;
  bool whole_ = false;
  uint8_t* gathered_ = nullptr;
  uint64_t gathered_bytes_ = 0;
  uint64_t gathered_capacity_ = 0;
  bool gathered_fed_ = false;
  uint8_t* decoded_ = nullptr;
  uint64_t decoded_bytes_ = 0;
  uint64_t decoded_sent_ = 0;
};

}  // namespace cip
