/*
 * Resamples the width of integer lines by cubic convolution, with four weighted taps per output
 * sample. initiate tabulates the first tap and the weights of each output pixel. execute reads a
 * source line into the middle of a buffer, repeats the edge pixels twice on both sides and applies
 * the table to it, clipping with the limits set by initiate. Weights are either double or fixed
 * point, chosen by the second template argument. One source line gives one output line, and
 * terminate frees the table and the buffer.
 */
#include "core/scale/source/cip_scalewidthccengine.h"

#include <cmath>
#include <cstring>

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scalecckernel.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

const char* const kWidthCCWhere = "CIP_ScaleWidthCCEngine::initiate()";

// One output line; S is the samples per pixel, 0 for the general form.
template <class T, class C, uint64_t S>
void scale_line(const T* line, const C* table, T* out, uint64_t width, uint64_t samples, bool is_unsigned, T low,
                T high) {
  // With S nonzero the channel count is a compile-time constant and the inner loop has a fixed
  // length.
  const uint64_t c = S ? S : samples;
  for (uint64_t i = 0; i < width; ++i, out += c) {
    const C& e = table[i];
    const T* x = line + e.index;
    for (uint64_t k = 0; k < c; ++k) {
      // The branch is settled at compile time by the element type of the weights, so only one of
      // the two sums exists in an instance.
      if constexpr (std::is_same_v<decltype(e.w[0]), const double&>) {
        // The order of additions is part of the result, because regrouping a floating-point sum
        // can change its rounding.
        const double s = ((x[k + c] * e.w[1] + x[k] * e.w[0]) + x[k + 2 * c] * e.w[2]) + x[k + 3 * c] * e.w[3];
        out[k] = cip_scale_cc_sample<T>(s, is_unsigned, low, high);
      } else {
        const long long s = x[k + 3 * c] * e.w[3] + x[k + 2 * c] * e.w[2] + x[k + c] * e.w[1] + x[k] * e.w[0];
        out[k] = cip_scale_cc_sample<T>(s, is_unsigned, low, high);
      }
    }
  }
}

}  // namespace

template <class T, class R>
bool CIP_ScaleWidthCCEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, uint64_t width, double a,
                                            uint16_t significant_bits) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWidthCCWhere);
    return false;
  }
  // The base initiate comes first because the sizes below use its old_width_ and
  // samples_per_pixel_.
  if (!CIP_ScaleWidthEngine::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWidthCCWhere);
    return false;
  }
  const uint64_t c = samples_per_pixel_;
  uint64_t line_values, line_size, table_size;
  // Four pixels are added for the padding, two per side. Overflow is caught here, before a wrapped
  // size could lead to a buffer that is too small.
  if (!cip_add(old_width_, 4, &line_values) || !cip_mul(line_values, c, &line_values) ||
      !cip_mul(line_values, sizeof(T), &line_size) || !cip_mul(width, sizeof(Coefficients), &table_size)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWidthCCWhere);
    return false;
  }
  line_buffer_ = static_cast<T*>(manager_->allocate(line_size));
  if (!line_buffer_) return false;
  table_ = static_cast<Coefficients*>(manager_->allocate(table_size));
  if (!table_) return false;
  const double ratio = static_cast<double>(old_width_) / static_cast<double>(width);
  // Source pixel j sits at j + 2 in the padded line, and pixel centres lie half a pixel in, which
  // leaves an offset of 1.5. For 4 pixels reduced to 2, p is 2.5 and then 4.5. The first gives
  // whole = 2 and t = 0.5, so the taps are padded pixels 1 to 4: one edge copy and source pixels 0
  // to 2.
  double p = ratio * 0.5 + 1.5;
  // The last first tap that keeps all four taps inside the padded line.
  const uint64_t last_tap = old_width_;
  for (uint64_t i = 0; i < width; ++i, p += ratio) {
    uint64_t whole = static_cast<uint64_t>(p);
    const double t = p - static_cast<double>(whole);
    // An accumulated position never passes the last source pixel by more
    // than rounding; such a drift keeps to the last valid tap group.
    if (whole < 1) whole = 1;
    // The padded line has old_width_ + 4 pixels, so a group of four may start at old_width_ at the
    // latest.
    if (whole - 1 > last_tap) whole = last_tap + 1;
    table_[i].index = (whole - 1) * c;
    cip_scale_cc_weights(t, a, table_[i].w);
  }
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  cip_scale_cc_range<T>(src_header->bits_per_sample, significant_bits, minimum_, maximum_);
  return true;
}

template <class T, class R>
bool CIP_ScaleWidthCCEngine<T, R>::terminate() {
  // The pointers are still null when initiate failed before allocating, and they are cleared after
  // freeing so that a second call frees nothing.
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  if (line_buffer_) manager_->deallocate(line_buffer_);
  line_buffer_ = nullptr;
  return CIP_ScaleWidthEngine::terminate();
}

template <class T, class R>
bool CIP_ScaleWidthCCEngine<T, R>::execute() {
  const uint64_t c = samples_per_pixel_;
  T* line = line_buffer_;
  // The read must come before the padding is filled, since the copies are taken from the edge
  // pixels it delivers.
  if (!src_->get(reinterpret_cast<uint8_t*>(line + 2 * c), nullptr)) return false;
  // Two copies of the edge pixels on each side.
  for (uint64_t k = 0; k < c; ++k) {
    line[k] = line[c + k] = line[2 * c + k];
    // With 4 one-sample pixels the source occupies elements 2 to 5, and elements 6 and 7 both
    // repeat element 5.
    line[(old_width_ + 2) * c + k] = line[(old_width_ + 3) * c + k] = line[(old_width_ + 1) * c + k];
  }
  uint8_t* block = dst_->get();
  if (!block) return false;
  T* out = reinterpret_cast<T*>(block);
  // The common channel counts get their own instance of the loop; any other count runs the general
  // form with S = 0.
  switch (c) {
    case 1:
      scale_line<T, Coefficients, 1>(line, table_, out, new_width_, c, is_unsigned_, minimum_, maximum_);
      break;
    case 3:
      scale_line<T, Coefficients, 3>(line, table_, out, new_width_, c, is_unsigned_, minimum_, maximum_);
      break;
    case 4:
      scale_line<T, Coefficients, 4>(line, table_, out, new_width_, c, is_unsigned_, minimum_, maximum_);
      break;
    default:
      scale_line<T, Coefficients, 0>(line, table_, out, new_width_, c, is_unsigned_, minimum_, maximum_);
  }
  const bool released = src_->release();
  // The output block is released first in the expression, so a failed source release cannot
  // short-circuit it.
  return dst_->release(dst_line_bytes_) && released;
}

typedef CIP_FixedRealImpl<long long, 24> Fixed;
// The member bodies are defined in this source file, so a new sample or weight type needs its own
// line here to link.
template class CIP_ScaleWidthCCEngine<unsigned char, double>;
template class CIP_ScaleWidthCCEngine<unsigned char, Fixed>;
template class CIP_ScaleWidthCCEngine<unsigned short, double>;
template class CIP_ScaleWidthCCEngine<unsigned short, Fixed>;
template class CIP_ScaleWidthCCEngine<char, double>;
template class CIP_ScaleWidthCCEngine<char, Fixed>;
template class CIP_ScaleWidthCCEngine<short, double>;
template class CIP_ScaleWidthCCEngine<short, Fixed>;

}  // namespace cip
