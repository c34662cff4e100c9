// Decodes BMP RLE8 or RLE4 data into 8-bit palette indices, rows in stream
// order (a bottom-up bitmap stays bottom-up).
#pragma once
#include "core/winrle/winrledecoder.h"
#include "framework/buffer/cip_sourcedataprovider.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_DecodeWinRLEEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_DecodeWinRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

 private:
  WinRLEDecoder* decoder_ = nullptr;
  CIP_SourceDataProvider* source_ = nullptr;
  uint64_t row_bytes_ = 0;
  uint64_t total_ = 0;
  uint64_t produced_ = 0;
};

}  // namespace cip
