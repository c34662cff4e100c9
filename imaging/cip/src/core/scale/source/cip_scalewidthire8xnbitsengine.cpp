/*
 * Widens a line by writing each pixel factor_ times in a row. initiate() checks the sample format
 * and the factor, stores the counts that the loops need and sets the output block to one widened
 * line; process_line() then relies on those counts and does no checks of its own.
 */
#include "core/scale/source/cip_scalewidthire8xnbitsengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_ScaleWidthIRE8xNBitsEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src,
                                                 CIP_DstBuffer* dst, uint64_t factor) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src, dst)) return false;
  if (factor == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()");
    return false;
  }
  const CIP_DataType* type = src_header->data_type();
  bool typed = type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance();
  // Only the size must match T, not the signedness: samples are copied and not computed with, so
  // the bit pattern is all that counts.
  if (!typed || src_header->bits_per_sample != 8 * sizeof(T)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()");
    return false;
  }
  uint64_t width = 0;
  if (!cip_mul(factor, src_header->width, &width)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()");
    return false;
  }
  factor_ = factor;
  old_width_ = src_header->width;
  samples_ = src_header->samples_per_pixel;
  // Set before line_bytes() below, which must measure the widened line. A width of 0 gives an
  // empty line and is refused there.
  header_.width = width;
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()");
    return false;
  }
  return dst->block_bytes(line);
}

template <class T>
bool CIP_ScaleWidthIRE8xNBitsEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  const T* in = reinterpret_cast<const T*>(input);
  T* out = reinterpret_cast<T*>(output);
  const uint64_t n = factor_;
  // The common sample counts have their own loops with a fixed number of copies per pixel; other
  // counts, such as 2, take the general loop. With factor 2, pixels A B become A A B B in each of
  // them.
  switch (samples_) {
    case 1:
      for (uint64_t j = 0; j < old_width_; ++j)
        for (uint64_t c = 0; c < n; ++c) *out++ = in[j];
      break;
    case 3:
      for (uint64_t j = 0; j < old_width_; ++j, in += 3)
        for (uint64_t c = 0; c < n; ++c, out += 3) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      break;
    case 4:
      for (uint64_t j = 0; j < old_width_; ++j, in += 4)
        for (uint64_t c = 0; c < n; ++c, out += 4) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
          out[3] = in[3];
        }
      break;
    default:
      for (uint64_t j = 0; j < old_width_; ++j, in += samples_)
        for (uint64_t c = 0; c < n; ++c)
          for (uint64_t s = 0; s < samples_; ++s) *out++ = in[s];
      break;
  }
  return true;
}

// The template bodies are visible only in this unit, so another sample type needs its own line
// here.
template class CIP_ScaleWidthIRE8xNBitsEngine<int8_t>;
template class CIP_ScaleWidthIRE8xNBitsEngine<uint8_t>;
template class CIP_ScaleWidthIRE8xNBitsEngine<int16_t>;
template class CIP_ScaleWidthIRE8xNBitsEngine<uint16_t>;

}  // namespace cip
