/*
 * Enlarges a line by blending a source pixel with its right neighbour where an output pixel
 * straddles both. initiate walks the output pixels once and stores for each the first sample of
 * the left source pixel and that pixel's share. execute runs over these two tables, with signed or
 * unsigned rounding chosen by the flag the base class set. Double and fixed-point weights share
 * one line loop through the blend overloads.
 */
#include "core/scale/source/cip_scalewidthppeengine.h"

#include <cmath>
#include <type_traits>

#include "core/scale/source/cip_scaleliblend.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

// cur with weight w and next with 1 - w, rounded into T.
template <class T, bool U>
inline T blend(long long cur, long long next, double w) {
  return cip_scale_li_round<T>(static_cast<double>(next) * (1.0 - w) + static_cast<double>(cur) * w, U);
}
template <class T, bool U>
inline T blend(long long cur, long long next, Fixed w) {
  // next goes in first because the helper's weight belongs to its second operand, here cur.
  return cip_scale_li_blend<T>(next, cur, w.raw(), U);
}

template <class T, class R, bool U>
void enlarge_line(const T* in, T* out, const uint64_t* offsets, const R* weights, uint64_t width, uint64_t n) {
  R one{};
  if constexpr (std::is_same_v<R, double>)
    one = 1.0;
  else
    one = Fixed::from_raw(Fixed::kOne);
  for (uint64_t i = 0; i < width; ++i, out += n) {
    const T* cur = in + offsets[i];
    const R w = weights[i];
    // A weight of exactly one must take the copy path: it does not read cur[n + c], which for the
    // last source pixel would lie past the line.
    if (w == one) {
      for (uint64_t c = 0; c < n; ++c) out[c] = cur[c];
    } else {
      for (uint64_t c = 0; c < n; ++c) out[c] = blend<T, U>(cur[c], cur[n + c], w);
    }
  }
}

}  // namespace

template <class T, class R>
bool CIP_ScaleWidthPPEEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthPPEEngine::initiate()");
    return false;
  }
  if (!CIP_ScaleWidthPPEngine<T, R>::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  const uint64_t old_width = this->old_width_, n = this->samples_per_pixel_;
  uint64_t bytes = 0;
  // One byte count serves both tables, which relies on R taking 8 bytes, as uint64_t does.
  if (!cip_mul(width, 8, &bytes)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthPPEEngine::initiate()");
    return false;
  }
  offsets_ = static_cast<uint64_t*>(this->manager_->allocate(bytes));
  if (!offsets_) return false;
  weights_ = static_cast<R*>(this->manager_->allocate(bytes));
  if (!weights_) return false;
  const double ratio = this->ratio_;
  double p = 0.0;
  // In an enlargement the ratio is below 1, so a cell crosses at most one pixel boundary and two
  // source pixels are enough. From 2 pixels to 3 the ratio is 2/3: the first cell stays in pixel 0
  // with weight 1, and the second starts at 2/3 and ends in pixel 1, so w = (1 - 2/3) / (2/3) =
  // 0.5.
  for (uint64_t i = 0; i + 1 < width; ++i) {
    uint64_t a = cip_scale_nn_whole(p);
    double w = 1.0;
    // Far along a long line the sum can drift onto the last pixel, which has
    // no right neighbour: it is copied.
    if (a >= old_width - 1)
      a = old_width - 1;
    else if (a != cip_scale_nn_whole(p + ratio))
      w = (std::ceil(p) - p) / ratio;
    offsets_[i] = a * n;
    if constexpr (std::is_same_v<R, double>)
      weights_[i] = w;
    else
      weights_[i] = Fixed::rounded(w);
    p += ratio;
  }
  // The last output pixel is set outside the loop, so it copies the last source pixel however far
  // the sum has drifted.
  offsets_[width - 1] = (old_width - 1) * n;
  if constexpr (std::is_same_v<R, double>)
    weights_[width - 1] = 1.0;
  else
    weights_[width - 1] = Fixed::from_raw(Fixed::kOne);
  return true;
}

template <class T, class R>
bool CIP_ScaleWidthPPEEngine<T, R>::terminate() {
  // Each table is tested separately, since initiate can stop after allocating only the first.
  if (offsets_) this->manager_->deallocate(offsets_);
  if (weights_) this->manager_->deallocate(weights_);
  offsets_ = nullptr;
  weights_ = nullptr;
  return CIP_ScaleWidthPPEngine<T, R>::terminate();
}

template <class T, class R>
bool CIP_ScaleWidthPPEEngine<T, R>::execute() {
  const uint8_t* in_bytes;
  uint8_t* out_bytes;
  if (!this->take_blocks(in_bytes, out_bytes)) return false;
  const T* in = reinterpret_cast<const T*>(in_bytes);
  T* out = reinterpret_cast<T*>(out_bytes);
  if (this->is_unsigned_)
    enlarge_line<T, R, true>(in, out, offsets_, weights_, this->new_width_, this->samples_per_pixel_);
  else
    enlarge_line<T, R, false>(in, out, offsets_, weights_, this->new_width_, this->samples_per_pixel_);
  bool src_ok = this->src_->release();
  bool dst_ok = this->dst_->release(this->dst_line_bytes_);
  return src_ok && dst_ok;
}

// The member bodies are defined in this file, so a new pair of types needs a line here and a
// matching extern line in the header.
template class CIP_ScaleWidthPPEEngine<unsigned char, double>;
template class CIP_ScaleWidthPPEEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPEEngine<unsigned short, double>;
template class CIP_ScaleWidthPPEEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPEEngine<char, double>;
template class CIP_ScaleWidthPPEEngine<char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPEEngine<short, double>;
template class CIP_ScaleWidthPPEEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
