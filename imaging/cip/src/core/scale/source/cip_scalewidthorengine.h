#pragma once
#include "core/scale/source/cip_scalewidthengine.h"

namespace cip {

// OR reduction of the width of a raw 1-bit line: output pixel k is set when any
// source pixel of its cell b(k) .. b(k + 1) - 1 is set.
class CIP_ScaleWidthOREngine : public CIP_ScaleWidthEngine {
 public:
  explicit CIP_ScaleWidthOREngine(CIP_Manager* manager) : CIP_ScaleWidthEngine(manager) {}
  using CIP_ScaleWidthEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t width) override;

 private:
  uint64_t* bounds_ = nullptr;  // b(0) .. b(new width)
};

// A cell boundary: trunc(x + 0.5) cut to 32 bits, never past limit (long sums
// can drift beyond the source's end).
uint64_t cip_scale_cell_bound(double x, uint64_t limit);

// bounds[k] = cip_scale_cell_bound(x(k), old_size) for k = 0 .. new_size, with
// x(0) = 0 and x advanced by repeated addition of old_size / new_size.
void cip_scale_cell_bounds(uint64_t* bounds, uint64_t old_size, uint64_t new_size);

// The OR and AND reductions take raw 1-bit, 1-sample lines without a palette.
bool cip_scale_orand_format(const CIP_Header* header);

}  // namespace cip
