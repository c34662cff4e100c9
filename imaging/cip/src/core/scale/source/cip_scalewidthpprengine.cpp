/*
 * Reduces a line by summing the source pixels each output cell covers, with partial weights for
 * the two edge pixels, and scaling the sum by new width / old width. initiate builds a table of
 * cell offsets and one of edge-weight pairs; in fixed point it also finds the largest weight
 * total, which decides how sums are normalised. execute turns that decision, the signedness and
 * the sample count into one choice of line loop, which keeps them out of the inner loops. It
 * relies on the tables of a successful initiate, and terminate releases them.
 */
#include "core/scale/source/cip_scalewidthpprengine.h"

#include <type_traits>

#include "core/scale/source/cip_scaleliblend.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "core/scale/source/cip_scaleppmath.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

constexpr uint64_t kAxisLimit = uint64_t{1} << 32;  // positions are cut to 32 bits

// One line; N is the samples per pixel when known at compile time, else 0.
template <class T, bool U, uint64_t N>
void reduce_line_double(const T* in, T* out, const uint64_t* offsets, const double* weights, uint64_t width,
                        uint64_t samples, double inverse) {
  const uint64_t n = N ? N : samples;
  for (uint64_t i = 0; i < width; ++i) {
    // Pixel b is shared by two cells: this one counts it with last, and the next one starts there
    // and counts it with its own first.
    const uint64_t a = offsets[i], b = offsets[i + 1];
    const double first = weights[2 * i], last = weights[2 * i + 1];
    for (uint64_t j = 0; j < n; ++j) {
      double s = static_cast<double>(in[a + j]) * first;
      for (uint64_t p = a + n; p < b; p += n) s += static_cast<double>(in[p + j]);
      s += static_cast<double>(in[b + j]) * last;
      *out++ = cip_scale_li_round<T>(s * inverse, U);
    }
  }
}

// D normalises in double, Narrow by the 64-bit product.
template <class T, bool U, bool D, bool Narrow, uint64_t N>
void reduce_line_fixed(const T* in, T* out, const uint64_t* offsets, const Fixed* weights, uint64_t width,
                       uint64_t samples, long long inverse_raw, double inverse) {
  const uint64_t n = N ? N : samples;
  for (uint64_t i = 0; i < width; ++i) {
    const uint64_t a = offsets[i], b = offsets[i + 1];
    const long long first = weights[2 * i].raw(), last = weights[2 * i + 1].raw();
    for (uint64_t j = 0; j < n; ++j) {
      // Weights are raw fixed-point values, so s carries 24 fraction bits; the whole pixels are
      // multiplied by kOne to be on the same scale.
      long long s = static_cast<long long>(in[a + j]) * first;
      for (uint64_t p = a + n; p < b; p += n) s += static_cast<long long>(in[p + j]) * Fixed::kOne;
      s += static_cast<long long>(in[b + j]) * last;
      // 0x1p-24 removes the fraction bits; being a power of two, it adds no rounding of its own.
      if constexpr (D)
        *out++ = cip_scale_li_round<T>(static_cast<double>(s) * 0x1p-24 * inverse, U);
      else
        *out++ = cip_scale_li_round<T>(cip_pp_fixed_normalise<Narrow>(s, inverse_raw), U);
    }
  }
}

}  // namespace

template <class T, class R>
bool CIP_ScaleWidthPPREngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthPPREngine::initiate()");
    return false;
  }
  if (!CIP_ScaleWidthPPEngine<T, R>::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  const uint64_t old_width = this->old_width_, n = this->samples_per_pixel_;
  // Not a reduction: the last pixel would be counted twice, or read past the
  // line when enlarging.
  uint64_t offset_bytes = 0, weight_bytes = 0;
  // The order of the tests matters: width is known to be below old_width, and that below 2^32,
  // before width + 1 is formed, so the sum cannot wrap.
  if (width >= old_width || old_width >= kAxisLimit || !cip_mul(width + 1, 8, &offset_bytes) ||
      !cip_mul(width, 2 * sizeof(R), &weight_bytes)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthPPREngine::initiate()");
    return false;
  }
  offsets_ = static_cast<uint64_t*>(this->manager_->allocate(offset_bytes));
  if (!offsets_) return false;
  // If this second allocation fails, the first table stays in its field for terminate to release.
  edge_weights_ = static_cast<R*>(this->manager_->allocate(weight_bytes));
  if (!edge_weights_) return false;
  const double r = this->ratio_;
  double x = 0.0;
  // From 5 pixels to 2, r is 2.5: cell 0 starts in pixel 0 with first = 1 and ends in pixel 2 with
  // last = 0.5, and cell 1 starts in pixel 2 with first = 0.5.
  for (uint64_t i = 0; i < width; ++i) {
    const uint64_t k = cip_scale_nn_whole(x);
    offsets_[i] = k * n;
    const double first = static_cast<double>(k + 1) - x;
    // x moves on between the two weights: first is measured from the cell's start, last up to its
    // end.
    x += r;
    const double last = x - static_cast<double>(cip_scale_nn_whole(x));
    if constexpr (std::is_same_v<R, double>) {
      edge_weights_[2 * i] = first;
      edge_weights_[2 * i + 1] = last;
    } else {
      edge_weights_[2 * i] = Fixed::rounded(first);
      edge_weights_[2 * i + 1] = Fixed::rounded(last);
    }
  }
  // The exact end of the last cell is old_width, one pixel past the line, with a share of 0. It is
  // moved back to the last pixel with full weight, which is the same sum without the outside read.
  // In the 5 to 2 case cell 1 becomes 0.5 of pixel 2, pixel 3 and all of pixel 4, again 2.5 in
  // total.
  offsets_[width] = (old_width - 1) * n;
  if constexpr (std::is_same_v<R, double>)
    edge_weights_[2 * width - 1] = 1.0;
  else
    edge_weights_[2 * width - 1] = Fixed::from_raw(Fixed::kOne);
  // On long lines with a ratio near 1 the sum can drift into the last pixel;
  // it then counts once, not twice.
  if (offsets_[width - 1] == offsets_[width]) {
    if constexpr (std::is_same_v<R, double>)
      edge_weights_[2 * width - 2] = 0.0;
    else
      edge_weights_[2 * width - 2] = Fixed::from_raw(0);
  }
  // Multiplying by the inverse turns the weighted sum into an average: with r = 2.5 the weights
  // add up to 2.5 and the factor is 0.4.
  inverse_ = 1.0 / r;
  if constexpr (!std::is_same_v<R, double>) {
    inverse_raw_ = Fixed::rounded(inverse_).raw();
    // c becomes the largest weight total of a cell, in raw units. whole counts the pixels strictly
    // between the edges: offsets 0 and 2 with one sample give 1, so the total is 1 + 0.5 + 1 = 2.5
    // times kOne.
    long long c = 0;
    for (uint64_t i = 0; i < width; ++i) {
      const long long whole = static_cast<long long>((offsets_[i + 1] - offsets_[i]) / n) - 1;
      const long long total = edge_weights_[2 * i].raw() + edge_weights_[2 * i + 1].raw() + whole * Fixed::kOne;
      if (total > c) c = total;
    }
    // Sums beyond 64 bits cannot be formed in fixed point.
    if (!cip_pp_fixed_sum_fits<T>(static_cast<uint64_t>(c))) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthPPREngine::initiate()");
      return false;
    }
    // execute tests normalise_in_double_ first, so narrow_product_ has an effect only when the
    // sums are normalised in fixed point.
    normalise_in_double_ = !cip_pp_fixed_normalises<T>(c, inverse_raw_);
    narrow_product_ = cip_pp_narrow_product<T>(static_cast<uint64_t>(c), inverse_raw_);
  }
  return true;
}

template <class T, class R>
bool CIP_ScaleWidthPPREngine<T, R>::terminate() {
  // initiate can fail with no table, one or both allocated, so each pointer is tested by itself.
  if (offsets_) this->manager_->deallocate(offsets_);
  if (edge_weights_) this->manager_->deallocate(edge_weights_);
  offsets_ = nullptr;
  edge_weights_ = nullptr;
  return CIP_ScaleWidthPPEngine<T, R>::terminate();
}

template <class T, class R>
bool CIP_ScaleWidthPPREngine<T, R>::execute() {
  const uint8_t* in_bytes;
  uint8_t* out_bytes;
  if (!this->take_blocks(in_bytes, out_bytes)) return false;
  const T* in = reinterpret_cast<const T*>(in_bytes);
  T* out = reinterpret_cast<T*>(out_bytes);
  const uint64_t w = this->new_width_, n = this->samples_per_pixel_;
  // This has to be if constexpr: edge_weights_ is an R*, and each line loop accepts only one
  // weight type, so the other branch would not compile.
  if constexpr (std::is_same_v<R, double>) {
    if (this->is_unsigned_) {
      // Unsigned one-sample lines get N = 1, a stride known at compile time; N = 0 makes the loop
      // use n instead.
      if (n == 1)
        reduce_line_double<T, true, 1>(in, out, offsets_, edge_weights_, w, n, inverse_);
      else
        reduce_line_double<T, true, 0>(in, out, offsets_, edge_weights_, w, n, inverse_);
    } else {
      reduce_line_double<T, false, 0>(in, out, offsets_, edge_weights_, w, n, inverse_);
    }
  } else if (normalise_in_double_) {
    if (this->is_unsigned_)
      reduce_line_fixed<T, true, true, false, 0>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
    else
      reduce_line_fixed<T, false, true, false, 0>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
  } else if (narrow_product_) {
    // The one-sample instance exists here only for the narrow product; the other fixed-point paths
    // take the count at run time.
    if (this->is_unsigned_ && n == 1)
      reduce_line_fixed<T, true, false, true, 1>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
    else if (this->is_unsigned_)
      reduce_line_fixed<T, true, false, true, 0>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
    else
      reduce_line_fixed<T, false, false, true, 0>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
  } else if (this->is_unsigned_) {
    reduce_line_fixed<T, true, false, false, 0>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
  } else {
    reduce_line_fixed<T, false, false, false, 0>(in, out, offsets_, edge_weights_, w, n, inverse_raw_, inverse_);
  }
  // The output is released even when releasing the input fails, and either failure makes the call
  // return false.
  bool src_ok = this->src_->release();
  bool dst_ok = this->dst_->release(this->dst_line_bytes_);
  return src_ok && dst_ok;
}

// These lines pair with the extern declarations in the engine's header, which keep other files
// from instantiating the members themselves.
template class CIP_ScaleWidthPPREngine<unsigned char, double>;
template class CIP_ScaleWidthPPREngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPREngine<unsigned short, double>;
template class CIP_ScaleWidthPPREngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPREngine<char, double>;
template class CIP_ScaleWidthPPREngine<char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPREngine<short, double>;
template class CIP_ScaleWidthPPREngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
