// Ordered dither of a one-channel 8- or 16-bit image to 1 bit against a tiled
// threshold kernel.
#pragma once
#include "core/ordereddither/cip_kernel.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// T is the sample type: unsigned char or unsigned short.
template <class T>
class CIP_OrderedDitherEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_OrderedDitherEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager), kernel_(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  // The kernel is copied; the caller's may go once this returns.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_Kernel<unsigned short>& kernel);

 private:
  CIP_Kernel<unsigned short> kernel_;
  uint64_t pixels_ = 0;
};

extern template class CIP_OrderedDitherEngine<unsigned char>;
extern template class CIP_OrderedDitherEngine<unsigned short>;

}  // namespace cip
