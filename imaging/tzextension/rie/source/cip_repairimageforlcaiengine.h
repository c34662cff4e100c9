// The repair filter of the LCAI scaling on 8-bit images of 0 and 255: settles
// 2 x 2 diagonal crossings by majority votes, straightens one-pixel notches
// and removes isolated pixels, over a sliding window of four source lines.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_RepairImageforLCAIEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_RepairImageforLCAIEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_RepairImageforLCAIEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  // Raw u_integer 8-bit single-sample input of at least 4 x 4; mode 0 to 4.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        int32_t mode);

 private:
  bool read_line(uint8_t* line);
  void process_row();

  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint64_t rows_done_ = 0;
  int32_t mode_ = 0;
  uint8_t* lines_block_ = nullptr;
  uint8_t* out_block_ = nullptr;
  uint8_t* a_ = nullptr;  // rows r - 1 to r + 2 of output row r
  uint8_t* b_ = nullptr;
  uint8_t* c_ = nullptr;
  uint8_t* d_ = nullptr;
  uint8_t* o_ = nullptr;  // the output row being built
  uint8_t* n_ = nullptr;  // decisions taken for the next row; 128 is none
};

}  // namespace cip
