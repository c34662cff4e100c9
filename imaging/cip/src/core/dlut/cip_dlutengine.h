// Common part of the multi-dimensional table engines: the grid copy at the
// input's depth, the strides of its axes and the grid cell of every sample value.
#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ColorType;

class CIP_DLutEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  static constexpr uint32_t kMaxChannels = 16;

  explicit CIP_DLutEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override = 0;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint16_t table_bits, uint16_t output_channels, uint16_t grid_points, bool first_axis_slowest,
                        const void* table, const CIP_ColorType* color_type);

 protected:
  uint32_t inputs_ = 0;   // n
  uint32_t outputs_ = 0;  // m
  uint32_t points_ = 0;   // c
  void* grid_ = nullptr;  // c^n × m entries at the input's sample width
  double scale_ = 0.0;    // (c − 1) / max
  uint64_t strides_[kMaxChannels + 1] = {};
  uint32_t max_ = 0;
  uint64_t* cells_ = nullptr;  // grid cell along an axis for every sample value
};

}  // namespace cip
