// The edge-following doubling of 8-bit gray images of 0 and 255: every source
// pixel becomes 2 x 2 output pixels, and the one-pixel steps of each edge get
// gray ramps along the runs on either side, so that the thresholded result
// follows the edge instead of repeating its staircase.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// The ramps of the doubling for the two colours 0 and 255: row n (1 to 16)
// holds a ramp of n steps. Filled once per process.
struct CIP_LCAIRampTables {
  uint8_t lin_a[17][17];   // c * (255 / n): from 0 up
  uint8_t lin_b[17][17];   // 255 - c * (255 / n): from 255 down
  uint8_t quad_a[17][17];  // (k - n)^2 * (255 / (2n(n + 1)))
  uint8_t quad_b[17][17];  // 255 minus quad_a
};

const CIP_LCAIRampTables& cip_lcai_ramp_tables();

class CIP_ScaleLCAICore2FactorEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleLCAICore2FactorEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleLCAICore2FactorEngine() override = default;
  using CIP_ProcessEngine::initiate;
  // Raw u_integer 8-bit gray of at least 32 x 32.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;

  static constexpr int kWindowLines = 32;
  static constexpr int kOutputLines = 64;

 private:
  bool read_line(uint8_t* line);
  void rotate_input();
  void replicate(int window_line);
  void process_row(int j);

  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint64_t out_width_ = 0;
  uint64_t out_height_ = 0;
  uint64_t rows_done_ = 0;
  uint64_t top_ = 0;  // source line in window row 0
  uint8_t* in_block_ = nullptr;
  uint8_t* out_block_ = nullptr;
  uint8_t* in_[kWindowLines] = {};
  uint8_t* out_[kOutputLines] = {};
};

}  // namespace cip
