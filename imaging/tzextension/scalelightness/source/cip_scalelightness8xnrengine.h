#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_nbuffersinputengine.h"

namespace cip {

// Reduces an 8-bit image (input 0) by its lightness (input 1, 8-bit gray of the
// same size): each output pixel is the colour of the first source pixel of its
// area, in line order, whose lightness is the area's maximum or minimum.
class CIP_ScaleLightness8xNREngine : public CIP_MultiInputProcessEngine {
 public:
  explicit CIP_ScaleLightness8xNREngine(CIP_Manager* manager)
      : CIP_MultiInputProcessEngine(manager), bounds_(manager), extreme_(manager) {}
  ~CIP_ScaleLightness8xNREngine() override = default;
  using CIP_MultiInputProcessEngine::initiate;
  bool execute() override;
  virtual bool initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                        const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer, uint64_t width,
                        uint64_t height, uint8_t darkest);

 private:
  // Scans one source line for every output column; first marks the first line
  // of an output row, where each column starts over.
  void scan(const uint8_t* colour, const uint8_t* lightness, uint8_t* out, bool first);

  uint64_t width_ = 0;  // output columns
  uint64_t pixel_bytes_ = 0;
  double row_position_ = 0;
  double row_step_ = 0;
  uint64_t rows_done_ = 0;
  uint8_t darkest_ = 0;
  uint64_t src_width_ = 0;
  uint64_t src_height_ = 0;
  CIP_Vector<uint64_t> bounds_;  // output column i covers bounds_[i] .. bounds_[i + 1] - 1
  CIP_Vector<uint8_t> extreme_;  // per column, the most extreme lightness of the row so far
};

}  // namespace cip
