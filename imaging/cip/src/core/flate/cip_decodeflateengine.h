// Flate (zlib) strips to raw rows through zlib's inflate.
#pragma once
#include <zlib.h>

#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DecodeFlateEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_DecodeFlateEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  z_stream stream_ = {};
  int flush_ = Z_SYNC_FLUSH;
  int result_ = Z_OK;
  bool open_ = false;
  bool ended_ = false;
  const uint8_t* in_block_ = nullptr;
  uint64_t expected_ = 0;
  uint64_t produced_ = 0;
  uint64_t out_block_bytes_ = 0;
};

}  // namespace cip
