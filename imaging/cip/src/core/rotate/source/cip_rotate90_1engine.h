#pragma once
#include <cstdint>

#include "core/rotate/source/cip_rotate90block.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Turns a raw 1-bit image by 90, 180 or 270 degrees: reads blocks of input
// lines and builds the whole output plane, delivered by one step.
class CIP_Rotate90_1Engine : public CIP_ProcessEngine {
 public:
  explicit CIP_Rotate90_1Engine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_Rotate90_1Engine() override;
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer, int64_t angle,
                uint64_t block_lines);
  bool terminate() override;
  bool execute() override;

 private:
  void free_rotator();
  // The output byte and bit offset at which a block starting at input line y
  // with n lines goes.
  void place(uint64_t y, uint64_t n, uint8_t* plane, uint8_t** dst, uint64_t* offset) const;

  uint64_t angle_ = 0;
  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint64_t block_lines_ = 0;
  uint64_t read_lines_ = 0;
  uint64_t in_line_bytes_ = 0;
  uint64_t out_line_bytes_ = 0;
  uint64_t plane_bytes_ = 0;
  uint8_t done_ = 0;
  Rotate90Block<unsigned char>* rotator_ = nullptr;
};

}  // namespace cip
