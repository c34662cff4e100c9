/*
 * Reduces the height by area averaging. For each output line gather weights the source lines by
 * how much of them the cell covers, sums them in accumulator_ and multiplies by 1 / step_, in
 * double or in fixed point with 24 fraction bits. execute and skip both count the output line and
 * advance position_, the cell's top edge. A source line cut by a cell boundary belongs to two
 * outputs; it stays in the ring after the first, and src_lines_, the count of lines taken, tells
 * the next gather not to read it again.
 */
#include "core/scale/source/cip_scaleheightpprengine.h"

#include <cmath>

#include "core/scale/source/cip_scaleliblend.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "core/scale/source/cip_scaleppmath.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_ringbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

constexpr uint64_t kAxisLimit = uint64_t{1} << 32;  // positions are cut to 32 bits

// acc = line x w (a weight in R's form: double, or raw fixed point).
template <class T, class S>
void set_line(S* acc, const T* line, uint64_t count, S w) {
  // Assigns rather than adds, so the sums of the previous output line need no clearing.
  for (uint64_t k = 0; k < count; ++k) acc[k] = static_cast<S>(line[k]) * w;
}
template <class T, class S>
void add_line(S* acc, const T* line, uint64_t count, S w) {
  for (uint64_t k = 0; k < count; ++k) acc[k] += static_cast<S>(line[k]) * w;
}
template <class T, class S>
void add_whole_line(S* acc, const T* line, uint64_t count) {
  if constexpr (std::is_same_v<S, double>) {
    for (uint64_t k = 0; k < count; ++k) acc[k] += static_cast<double>(line[k]);
  } else {
    for (uint64_t k = 0; k < count; ++k) acc[k] += static_cast<long long>(line[k]) * Fixed::kOne;
  }
}

template <class T, bool U>
void normalise_double(const double* acc, T* out, uint64_t count, double inverse) {
  for (uint64_t k = 0; k < count; ++k) out[k] = cip_scale_li_round<T>(acc[k] * inverse, U);
}
// Narrow says that acc x inverse fits in 64 bits. Both carry 24 fraction bits and the product 48,
// so a mean of 255 needs about 56 bits, but one of 65535 needs 64, more than a signed long long
// holds.
template <class T, bool U, bool Narrow>
void normalise_fixed(const long long* acc, T* out, uint64_t count, long long inverse) {
  for (uint64_t k = 0; k < count; ++k) out[k] = cip_scale_li_round<T>(cip_pp_fixed_normalise<Narrow>(acc[k], inverse), U);
}
// The sums are raw, so 0x1p-24 brings them back to sample units before the inverse is applied.
template <class T, bool U>
void normalise_fixed_in_double(const long long* acc, T* out, uint64_t count, double inverse) {
  for (uint64_t k = 0; k < count; ++k)
    out[k] = cip_scale_li_round<T>(static_cast<double>(acc[k]) * 0x1p-24 * inverse, U);
}

}  // namespace

template <class T, class R>
bool CIP_ScaleHeightPPREngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightPPREngine::initiate()");
    return false;
  }
  if (!CIP_ScaleHeightPPEngine<T, R>::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  // An enlargement would weigh one line more than once; positions are cut to
  // 32 bits; fixed-point sums must stay within 64 bits.
  uint64_t bytes = 0;
  bool fits = true;
  if constexpr (!std::is_same_v<R, double>)
    fits = cip_pp_fixed_sum_fits<T>((cip_scale_nn_whole(this->step_) + 2) * static_cast<uint64_t>(Fixed::kOne));
  if (height > this->old_height_ || this->old_height_ >= kAxisLimit || !fits ||
      !cip_mul(this->line_values_, sizeof(Sum), &bytes)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightPPREngine::initiate()");
    return false;
  }
  inverse_ = 1.0 / this->step_;
  inverse_raw_ = Fixed::rounded(inverse_).raw();
  narrow_product_ =
      cip_pp_narrow_product<T>((cip_scale_nn_whole(this->step_) + 2) * static_cast<uint64_t>(Fixed::kOne), inverse_raw_);
  accumulator_ = static_cast<Sum*>(this->manager_->allocate(bytes));
  return accumulator_ != nullptr;
}

template <class T, class R>
bool CIP_ScaleHeightPPREngine<T, R>::terminate() {
  if (accumulator_) this->manager_->deallocate(accumulator_);
  accumulator_ = nullptr;
  return CIP_ScaleHeightPPEngine<T, R>::terminate();
}

// Sums the source lines of the next output line and leaves their normalised
// values in out.
template <class T, class R>
bool CIP_ScaleHeightPPREngine<T, R>::gather(T* out) {
  constexpr bool kDouble = std::is_same_v<R, double>;
  // A weight of 0.5 stays 0.5 for double and becomes 8388608, half of 2^24, in fixed point.
  auto weight = [](double w) -> Sum {
    if constexpr (kDouble)
      return w;
    else
      return Fixed::rounded(w).raw();
  };
  CIP_RingBufferOutlineCopy* ring = this->ring_buffer_;
  const double p = this->position_, e = p + this->step_;
  const uint64_t f = cip_scale_nn_whole(p), b = cip_scale_nn_whole(e);
  uint64_t& consumed = this->src_lines_;
  for (; consumed < f; ++consumed)
    if (!ring->skip()) return false;
  // Otherwise consumed is f + 1: line f was the tail of the previous output and is still in the
  // ring.
  if (consumed == f) {
    if (!ring->fill()) return false;
    ++consumed;
  }
  // The ring refills its one line in place: line keeps showing the line read last.
  const T* line = reinterpret_cast<const T*>(ring->lines()[0]);
  const uint64_t count = this->line_values_;
  Sum* acc = accumulator_;
  Sum g;
  // At a whole p, ceil(p) - p would be 0 although the line counts in full, so that case has its
  // own branch.
  if (p != static_cast<double>(f)) {
    // step_ is at least 1 here, so the cell reaches the end of its first line.
    g = weight(static_cast<double>(cip_scale_nn_whole(std::ceil(p))) - p);
    set_line(acc, line, count, g);
  } else {
    g = weight(1.0);
    set_line(acc, line, count, g);
  }
  for (uint64_t index = f + 1; index < b; ++index) {
    if (!ring->fill()) return false;
    ++consumed;
    add_whole_line(acc, line, count);
    g += weight(1.0);
  }
  // Rounding in the accumulated position_ can put e just past the last line, where nothing is left
  // to read.
  if (e > static_cast<double>(b) && consumed < this->old_height_) {
    if (!ring->fill()) return false;
    ++consumed;
    const Sum w = weight(e - static_cast<double>(b));
    add_line(acc, line, count, w);
    g += w;
  }
  // g sums separately rounded weights and can differ between output lines, so fixed point or
  // double is chosen anew for each one.
  if constexpr (kDouble) {
    if (this->is_unsigned_)
      normalise_double<T, true>(acc, out, count, inverse_);
    else
      normalise_double<T, false>(acc, out, count, inverse_);
  } else if (cip_pp_fixed_normalises<T>(g, inverse_raw_)) {
    if (narrow_product_) {
      if (this->is_unsigned_)
        normalise_fixed<T, true, true>(acc, out, count, inverse_raw_);
      else
        normalise_fixed<T, false, true>(acc, out, count, inverse_raw_);
    } else if (this->is_unsigned_) {
      normalise_fixed<T, true, false>(acc, out, count, inverse_raw_);
    } else {
      normalise_fixed<T, false, false>(acc, out, count, inverse_raw_);
    }
  } else {
    if (this->is_unsigned_)
      normalise_fixed_in_double<T, true>(acc, out, count, inverse_);
    else
      normalise_fixed_in_double<T, false>(acc, out, count, inverse_);
  }
  return true;
}

template <class T, class R>
bool CIP_ScaleHeightPPREngine<T, R>::execute() {
  if (this->dst_lines_ >= this->new_height_) return false;
  ++this->dst_lines_;
  uint8_t* block = this->dst_->get();
  if (!block) return false;
  bool gathered = gather(reinterpret_cast<T*>(block));
  this->position_ += this->step_;
  bool released = this->dst_->release(gathered ? this->line_bytes_ : 0);
  return gathered && released;
}

template <class T, class R>
bool CIP_ScaleHeightPPREngine<T, R>::skip() {
  if (this->dst_lines_ >= this->new_height_) return false;
  ++this->dst_lines_;
  const uint64_t f = cip_scale_nn_whole(this->position_);
  const uint64_t b = cip_scale_nn_whole(this->position_ + this->step_);
  for (; this->src_lines_ <= f; ++this->src_lines_)
    if (!this->ring_buffer_->skip()) return false;
  // Line b - 1 is left for the next call, which skips or reads what it needs.
  for (uint64_t index = f + 2; index < b; ++index, ++this->src_lines_)
    if (!this->ring_buffer_->skip()) return false;
  this->position_ += this->step_;
  return true;
}

template class CIP_ScaleHeightPPREngine<unsigned char, double>;
template class CIP_ScaleHeightPPREngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPREngine<unsigned short, double>;
template class CIP_ScaleHeightPPREngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPREngine<char, double>;
template class CIP_ScaleHeightPPREngine<char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPREngine<short, double>;
template class CIP_ScaleHeightPPREngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
