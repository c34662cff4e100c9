/*
 * Applies an operator to each covered base sample and its overlay sample, one line per execute().
 * run_line() copies the base line into the output first, so the loop reads and rewrites it in
 * place. Arithmetic saturates at the limits of the sample type instead of wrapping or yielding
 * infinity.
 */
#include "core/operation/cip_oppixels8xnbitsunmaskedengine.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace cip {

namespace {

using P = CIP_PixelOperator;

// Wide must hold both limits of T and the exact result. For signed char, 100 + 100 arrives as 200
// and becomes 127.
template <class T, class Wide>
T clamp_to(Wide v) {
  if (v < static_cast<Wide>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (v > static_cast<Wide>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

template <class OPBin, class T>
T apply(T b, T o) {
  if constexpr (std::is_same_v<OPBin, P::Overwrite>) {
    return o;
  } else if constexpr (std::is_same_v<OPBin, P::And>) {
    return static_cast<T>(b & o);
  } else if constexpr (std::is_same_v<OPBin, P::MultiplyWithNormalization>) {
    // Treats 4294967295 as 1.0, so multiplying by it returns the other sample. The largest product
    // still fits in 64 unsigned bits; the division truncates.
    return static_cast<T>(uint64_t{b} * uint64_t{o} / 4294967295u);
  } else if constexpr (std::is_same_v<T, float>) {
    // The range test uses double, where float sums and products cannot overflow; the value
    // returned is the float result.
    const double big = std::numeric_limits<float>::max();
    double wide;
    float narrow;
    if constexpr (std::is_same_v<OPBin, P::Add>) {
      wide = double{b} + double{o};
      narrow = b + o;
    } else if constexpr (std::is_same_v<OPBin, P::Sub>) {
      wide = double{b} - double{o};
      narrow = b - o;
    } else {
      wide = double{b} * double{o};
      narrow = b * o;
    }
    if (wide > big) return std::numeric_limits<float>::max();
    if (!(wide >= -big)) return -std::numeric_limits<float>::max();  // NaN included
    return narrow;
  } else if constexpr (std::is_same_v<T, double>) {
    const double big = std::numeric_limits<double>::max();
    double r;
    bool up;
    if constexpr (std::is_same_v<OPBin, P::Add>) {
      r = b + o;
      // Finite operands can overflow upwards in a sum when both are positive, and in a product
      // when their signs agree. The signs are needed because no wider type is used here.
      up = b > 0 && o > 0;
    } else if constexpr (std::is_same_v<OPBin, P::Sub>) {
      r = b - o;
      up = b > 0 && o < 0;
    } else {
      r = b * o;
      up = (b > 0 && o > 0) || (b < 0 && o < 0);
    }
    if (std::isfinite(r)) return r;
    return up ? big : -big;
  } else if constexpr (std::is_same_v<T, unsigned int> && std::is_same_v<OPBin, P::Multiply>) {
    // Kept unsigned because the product can reach 4294967295 squared, which exceeds int64_t.
    return clamp_to<T>(uint64_t{b} * uint64_t{o});
  } else {
    // 64 bits hold every sum, difference and product of two 32-bit samples.
    int64_t wb = b, wo = o;
    if constexpr (std::is_same_v<OPBin, P::Add>) return clamp_to<T>(wb + wo);
    // For unsigned int, 3 - 5 is -2 here and is clamped to 0.
    if constexpr (std::is_same_v<OPBin, P::Sub>) return clamp_to<T>(wb - wo);
    return clamp_to<T>(wb * wo);
  }
}

}  // namespace

template <class OPBin, class DataType>
bool CIP_OpPixels8xNBitsUnMaskedEngine<OPBin, DataType>::execute() {
  return this->run_line(this->line_index_, this->first_line_, this->last_line_, [this](uint8_t* out) {
    CIP_SrcBuffer* overlay = this->buffers_[1];
    const uint8_t* o = overlay->get(nullptr);
    if (!o) return false;
    const uint64_t first = this->first_sample_;
    for (uint64_t i = first; i <= this->last_sample_; ++i)
      this->store(out, i, apply<OPBin>(this->load(out, i), this->load(o, i - first)));
    // A failed release makes the whole line fail, although its samples are already written.
    return overlay->release();
  });
}

#define CIP_OPPIXELS8XN_UNMASKED(OP, T) template class CIP_OpPixels8xNBitsUnMaskedEngine<OP, T>;
CIP_OPPIXELS8XN_UNMASKED_INSTANCES(CIP_OPPIXELS8XN_UNMASKED)

}  // namespace cip
