/*
 * Scales the height by weighting four neighbouring source lines for each output line. initiate
 * sets up a five-line window over the source, and execute moves it forward until it surrounds
 * position_, then mixes the rows sample by sample in double or in 24-bit fixed point. skip passes
 * over an output line without computing it. Both advance the same position_ and line counts, so
 * calls to them can alternate.
 */
#include "core/scale/source/cip_scaleheightccengine.h"

#include <type_traits>

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scalecckernel.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_ringbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {
const char* const kHeightCCWhere = "CIP_ScaleHeightCCEngine::initiate()";
}  // namespace

template <class T, class R>
bool CIP_ScaleHeightCCEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t height, double a,
                                             uint16_t significant_bits) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kHeightCCWhere);
    return false;
  }
  if (!CIP_ScaleHeightEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kHeightCCWhere);
    return false;
  }
  line_values_ = line_bytes_ / sizeof(T);
  position_ = step_ * 0.5 + 1.5;
  a_ = a;
  window_ = manager_->create_initiated<CIP_RingBufferOutlineCopy>(src_buffer, src_header, CIP_KernelAttr(1, 5, 0, 2));
  if (!window_) return false;
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  cip_scale_cc_range<T>(src_header->bits_per_sample, significant_bits, minimum_, maximum_);
  return true;
}

template <class T, class R>
bool CIP_ScaleHeightCCEngine<T, R>::terminate() {
  bool window_ok = cip_destroy(window_);
  window_ = nullptr;
  bool ok = CIP_ScaleHeightEngine::terminate();
  return window_ok && ok;
}

template <class T, class R>
bool CIP_ScaleHeightCCEngine<T, R>::execute() {
  if (++dst_lines_ > new_height_) {
    dst_lines_ = new_height_;
    return false;
  }
  // The window's centre becomes source line r - 2 (after m moves it is m - 1).
  const uint64_t r = static_cast<uint64_t>(position_ + 0.5);
  for (; src_lines_ + 2 < r; ++src_lines_)
    if (!window_->skip()) return false;
  // The last move is a fill, while lines passed on the way are only skipped. When enlarging,
  // several output lines may need no move and reuse the window.
  if (src_lines_ + 1 < r) {
    ++src_lines_;
    if (!window_->fill()) return false;
  }
  uint8_t* block = dst_->get();
  if (!block) return false;
  const uint64_t whole = static_cast<uint64_t>(position_);
  const double t = position_ - static_cast<double>(whole);
  // Rows 1-4 for t < 0.5, rows 0-3 from one half on.
  const uint64_t first = whole < r ? 0 : 1;
  uint8_t* const* rows = window_->lines();
  const T* L0 = reinterpret_cast<const T*>(rows[first]);
  const T* L1 = reinterpret_cast<const T*>(rows[first + 1]);
  const T* L2 = reinterpret_cast<const T*>(rows[first + 2]);
  const T* L3 = reinterpret_cast<const T*>(rows[first + 3]);
  T* out = reinterpret_cast<T*>(block);
  const bool u = is_unsigned_;
  if constexpr (std::is_same_v<R, double>) {
    double w[4];
    cip_scale_cc_weights(t, a_, w);
    for (uint64_t j = 0; j < line_values_; ++j) {
      const double x1 = L1[j];
      // Taking differences from x1 leaves out w[1], relying on weights that sum to one; four equal
      // samples give back exactly that value.
      const double v = (((L2[j] - x1) * w[2] + (L0[j] - x1) * w[0]) + (L3[j] - x1) * w[3]) + x1;
      out[j] = cip_scale_cc_sample<T>(v, u, minimum_, maximum_);
    }
  } else {
    long long w[4];
    cip_scale_cc_weights(t, a_, w);
    for (uint64_t j = 0; j < line_values_; ++j) {
      const long long x1 = L1[j];
      // x1 is scaled by 2^24 to match the fraction bits of the weights. It can be negative for
      // signed samples, so it is multiplied rather than shifted.
      const long long v = (L0[j] - x1) * w[0] + (L3[j] - x1) * w[3] + (L2[j] - x1) * w[2] + x1 * (1LL << 24);
      out[j] = cip_scale_cc_sample<T>(v, u, minimum_, maximum_);
    }
  }
  position_ += step_;
  return dst_->release(line_bytes_);
}

// Stops one move short of this line's window, so the next execute can still fill or skip from
// there.
template <class T, class R>
bool CIP_ScaleHeightCCEngine<T, R>::skip() {
  if (++dst_lines_ > new_height_) {
    dst_lines_ = new_height_;
    return false;
  }
  const uint64_t r = static_cast<uint64_t>(position_ + 0.5);
  for (; src_lines_ + 2 < r; ++src_lines_)
    if (!window_->skip()) return false;
  position_ += step_;
  return true;
}

typedef CIP_FixedRealImpl<long long, 24> Fixed;
template class CIP_ScaleHeightCCEngine<unsigned char, double>;
template class CIP_ScaleHeightCCEngine<unsigned char, Fixed>;
template class CIP_ScaleHeightCCEngine<unsigned short, double>;
template class CIP_ScaleHeightCCEngine<unsigned short, Fixed>;
template class CIP_ScaleHeightCCEngine<char, double>;
template class CIP_ScaleHeightCCEngine<char, Fixed>;
template class CIP_ScaleHeightCCEngine<short, double>;
template class CIP_ScaleHeightCCEngine<short, Fixed>;

}  // namespace cip
