#pragma once
#include "core/operation/cip_oppixelsengine.h"
#include "core/operation/cip_pixeloperator.h"

namespace cip {

// 1-bit pixel operators: the covered bit range of a line, its edge masks and a
// buffer for one overlay line. x and y place the overlay inside the base.
template <class OPBin>
class CIP_OpPixels1Engine : public CIP_OpPixelsEngine {
 public:
  explicit CIP_OpPixels1Engine(CIP_Manager* manager) : CIP_OpPixelsEngine(manager) {}
  using CIP_OpPixelsEngine::initiate;
  bool terminate() override;
  virtual bool initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                        const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer, uint64_t x,
                        uint64_t y);

 protected:
  bool check_sample_type() const;
  // Lays overlay_line_ (through mask, when given) over the covered bits of out.
  void combine(uint8_t* out, const uint8_t* mask) const;

  uint64_t line_index_ = 0;
  uint64_t first_bit_ = 0;
  uint64_t first_line_ = 0;
  uint64_t last_bit_ = 0;
  uint64_t last_line_ = 0;
  uint64_t bit_shift_ = 0;
  uint64_t first_byte_ = 0;
  uint64_t last_byte_ = 0;
  uint8_t first_mask_ = 0;
  uint8_t last_mask_ = 0;
  uint8_t* overlay_line_ = nullptr;
  uint64_t overlay_line_bytes_ = 0;
};

}  // namespace cip
