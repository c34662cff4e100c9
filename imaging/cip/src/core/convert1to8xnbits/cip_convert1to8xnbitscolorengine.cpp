/*
 * Completes the table-based colour expansion by fixing how much data moves at a time: one line in
 * and one line out. The base initiate() has to succeed first, because the output line length is
 * taken from the header that it has just changed to N samples of T.
 */
#include "core/convert1to8xnbits/cip_convert1to8xnbitscolorengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <int N, class T>
bool CIP_Convert1To8xNBitsColorEngine<N, T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                      CIP_DstBuffer* dst_buffer, const CIP_ColorType* color_type,
                                                      const CIP_Vector<unsigned int>& color0,
                                                      const CIP_Vector<unsigned int>& color1) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_Convert1To8xNBitsColorEngine<N, T>::initiate()", 96);
    return false;
  }
  if (!CIP_Convert1To8BitsEngine<N, T>::initiate(src_header, src_buffer, dst_buffer, color_type, color0, color1))
    return false;
  // For 13 pixels, 4 channels and unsigned short the samples take 13 * 4 * 2 = 104 bytes. A length
  // of 0 fails before either buffer is sized.
  const uint64_t out_line = this->header_.line_bytes();
  return out_line != 0 && src_buffer->block_bytes(src_header->line_bytes()) && dst_buffer->block_bytes(out_line);
}

// These are the four pairs that CIP_Convert1To8xNBitsColor::engine() can choose; the base template
// is instantiated for the same pairs.
template class CIP_Convert1To8xNBitsColorEngine<3, unsigned char>;
template class CIP_Convert1To8xNBitsColorEngine<3, unsigned short>;
template class CIP_Convert1To8xNBitsColorEngine<4, unsigned char>;
template class CIP_Convert1To8xNBitsColorEngine<4, unsigned short>;

}  // namespace cip
