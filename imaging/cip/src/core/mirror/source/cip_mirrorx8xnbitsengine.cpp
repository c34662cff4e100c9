/*
 * Copies each line's pixels in reverse order, taking a pixel's samples as one block so that RGB
 * stays RGB. initiate must succeed first, since process_line works from the width, sample count
 * and last-pixel index stored there.
 */
#include "core/mirror/source/cip_mirrorx8xnbitsengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_MirrorX8xNBitsEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                           CIP_DstBuffer* dst_buffer) {
  static const char* const kWhere = "CIP_MirrorX8xNBitsEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kWhere, 186);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // process_line steps by sizeof(T), so a header of another depth would put the pixel offsets
  // wrong.
  if (src_header->bits_per_sample != 8 * sizeof(T)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 196);
    return false;
  }
  width_ = src_header->width;
  samples_ = src_header->samples_per_pixel;
  // Counted in samples; the test for 0 keeps the unsigned width_ - 1 from wrapping.
  last_pixel_ = width_ == 0 ? 0 : (width_ - 1) * samples_;
  return dst_buffer->block_bytes(header_.line_bytes());
}

template <class T>
bool CIP_MirrorX8xNBitsEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  // Lines carry no alignment promise for T: pixels move as bytes.
  const uint64_t pixel = samples_ * sizeof(T);
  // With width 3, 3 samples and a 2-byte T, pixel is 6 and last is 12, so the reads start at 12, 6
  // and 0.
  const uint64_t last = last_pixel_ * sizeof(T);
  for (uint64_t x = 0; x < width_; ++x) std::memcpy(output + x * pixel, input + (last - x * pixel), pixel);
  return true;
}

// The template bodies live here, so a type that CIP_MirrorX8xNBits builds needs a line in this
// list to link.
template class CIP_MirrorX8xNBitsEngine<unsigned char>;
template class CIP_MirrorX8xNBitsEngine<unsigned short>;
template class CIP_MirrorX8xNBitsEngine<unsigned int>;
template class CIP_MirrorX8xNBitsEngine<char>;
template class CIP_MirrorX8xNBitsEngine<short>;
template class CIP_MirrorX8xNBitsEngine<int>;
template class CIP_MirrorX8xNBitsEngine<float>;
template class CIP_MirrorX8xNBitsEngine<double>;

}  // namespace cip
