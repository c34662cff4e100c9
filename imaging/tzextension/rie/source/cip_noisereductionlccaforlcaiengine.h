// The noise reduction of the LCAI scaling: every 2 x 2 block that is not flat
// is replaced by a least-squares fit against its 4 x 4 neighbourhood, pushed
// away from its middle value by a cubic contrast curve; overlapping blocks are
// averaged.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_NoiseReductionLCCAforLCAIEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_NoiseReductionLCCAforLCAIEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_NoiseReductionLCCAforLCAIEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  // Raw u_integer 8-bit single-sample input of at least 4 x 4; strength 0 to 2.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        double strength);

 private:
  bool read_line(uint8_t* line);
  void process_pair();
  void add_block(uint64_t i);

  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint64_t rows_done_ = 0;
  double strength_ = 0;
  uint8_t* lines_block_ = nullptr;
  double* sums_block_ = nullptr;
  uint8_t* a_ = nullptr;  // rows r - 1 to r + 2 of output row r
  uint8_t* b_ = nullptr;
  uint8_t* c_ = nullptr;
  uint8_t* d_ = nullptr;
  double* p_ = nullptr;  // four contributions per pixel of the output row
  double* q_ = nullptr;  // and of the row after it
};

}  // namespace cip
