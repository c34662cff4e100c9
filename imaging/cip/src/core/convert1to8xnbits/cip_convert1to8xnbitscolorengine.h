#pragma once
#include "core/convert1to8xnbits/cip_convert1to8bitsengine.h"

namespace cip {

// The colour expansion with its buffers sized: one input line in, one colour line out.
template <int N, class T>
class CIP_Convert1To8xNBitsColorEngine : public CIP_Convert1To8BitsEngine<N, T> {
 public:
  explicit CIP_Convert1To8xNBitsColorEngine(CIP_Manager* manager) : CIP_Convert1To8BitsEngine<N, T>(manager) {}
  using CIP_Convert1To8BitsEngine<N, T>::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_ColorType* color_type, const CIP_Vector<unsigned int>& color0,
                const CIP_Vector<unsigned int>& color1) override;
};

}  // namespace cip
