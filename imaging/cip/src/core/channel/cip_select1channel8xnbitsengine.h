#pragma once
#include "framework/engine/cip_processengine.h"

namespace cip {

// Keeps one channel of whole-byte samples, T the sample unit (unsigned char,
// unsigned short, unsigned int, double); the data type plays no part.
template <class T>
class CIP_Select1Channel8xNBitsEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_Select1Channel8xNBitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint16_t channel, const CIP_ColorType* color_type);

 private:
  uint16_t samples_ = 0;
  uint16_t channel_ = 0;
};

extern template class CIP_Select1Channel8xNBitsEngine<unsigned char>;
extern template class CIP_Select1Channel8xNBitsEngine<unsigned short>;
extern template class CIP_Select1Channel8xNBitsEngine<unsigned int>;
extern template class CIP_Select1Channel8xNBitsEngine<double>;

}  // namespace cip
