// LZW-coded TIFF strips, read straight from an input storage, to raw rows.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_LZWDecoder;
class CIP_DecodeLZWOption;

class CIP_DecodeLZWEngine : public CIP_ReadEngine {
 public:
  explicit CIP_DecodeLZWEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  // header describes the decoded rows.
  bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer,
                const CIP_DecodeLZWOption* option);
  bool terminate() override;
  bool execute() override;

 private:
  CIP_LZWDecoder* decoder_ = nullptr;
  uint64_t rows_ = 0;
  uint64_t rows_in_strip_ = 0;
  uint64_t filled_ = 0;  // lines given in place of missing data
  uint32_t rows_per_strip_ = 0;
  uint64_t row_bytes_ = 0;
};

}  // namespace cip
