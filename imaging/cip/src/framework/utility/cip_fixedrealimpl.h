// Fixed-point real: an integer I holding value × 2^F.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace cip {

template <class I, int F>
class CIP_FixedRealImpl {
  static_assert(std::is_same_v<I, long long> || std::is_same_v<I, int>, "64- and 32-bit forms are provided");
  static_assert(F > 0 && F < static_cast<int>(8 * sizeof(I)) - 1, "fraction bits out of range");

 public:
  typedef I value_type;
  static constexpr int kFractionBits = F;
  static constexpr I kOne = static_cast<I>(1) << F;

  constexpr CIP_FixedRealImpl() = default;
  // x × 2^F truncated toward zero. Values beyond the 64-bit range saturate and
  // not-a-number gives 0, so the conversion is always defined.
  explicit CIP_FixedRealImpl(double x) : raw_(from_double(x)) {}

  static constexpr CIP_FixedRealImpl from_raw(I raw) {
    CIP_FixedRealImpl r;
    r.raw_ = raw;
    return r;
  }
  // x × 2^F to the nearest raw value, halves away from zero; saturating like
  // the truncating constructor.
  static CIP_FixedRealImpl rounded(double x) {
    const double v = x * static_cast<double>(kOne);
    return from_raw(from_scaled(v > 0 ? v + 0.5 : v < 0 ? v - 0.5 : 0.0));
  }
  // n × 2^F, wrapping.
  static constexpr CIP_FixedRealImpl from_integer(uint64_t n) {
    return from_raw(static_cast<I>(n << F));
  }
  constexpr I raw() const { return raw_; }
  // floor(value): the arithmetic shift of the raw value.
  constexpr I integer_part() const { return raw_ >> F; }
  // The nearest integer, halves away from zero.
  constexpr I rounded_integer() const {
    constexpr I half = kOne >> 1;
    if (raw_ > 0) return static_cast<I>((static_cast<uint64_t>(raw_) + half) >> F);
    if (raw_ < 0) return -static_cast<I>((static_cast<uint64_t>(half) - static_cast<uint64_t>(raw_)) >> F);
    return 0;
  }
  double to_double() const { return static_cast<double>(raw_) / static_cast<double>(kOne); }

  // Sums wrap instead of overflowing; they stay exact while the operands keep
  // to the working range (|value| < 2^39).
  friend constexpr CIP_FixedRealImpl operator+(CIP_FixedRealImpl a, CIP_FixedRealImpl b) {
    return from_raw(static_cast<I>(static_cast<uint64_t>(a.raw_) + static_cast<uint64_t>(b.raw_)));
  }
  CIP_FixedRealImpl& operator+=(CIP_FixedRealImpl b) { return *this = *this + b; }
  friend constexpr CIP_FixedRealImpl operator-(CIP_FixedRealImpl a, CIP_FixedRealImpl b) {
    return from_raw(static_cast<I>(static_cast<uint64_t>(a.raw_) - static_cast<uint64_t>(b.raw_)));
  }
  friend constexpr CIP_FixedRealImpl operator-(CIP_FixedRealImpl a) { return from_raw(0) - a; }
  // floor(a × b / 2^F) from the exact 128-bit product, kept to 64 bits.
  friend constexpr CIP_FixedRealImpl operator*(CIP_FixedRealImpl a, CIP_FixedRealImpl b) {
    const __int128 p = static_cast<__int128>(a.raw_) * static_cast<__int128>(b.raw_);
    return from_raw(static_cast<I>(static_cast<uint64_t>(static_cast<unsigned __int128>(p >> F))));
  }
  // a × s with s an integer sample (s × 2^F in fixed form): exact, wrapping.
  template <class S>
  requires std::is_integral_v<S>
  friend constexpr CIP_FixedRealImpl operator*(CIP_FixedRealImpl a, S s) {
    return from_raw(static_cast<I>(static_cast<uint64_t>(a.raw_) * static_cast<uint64_t>(static_cast<int64_t>(s))));
  }
  friend constexpr bool operator==(CIP_FixedRealImpl a, CIP_FixedRealImpl b) { return a.raw_ == b.raw_; }

 private:
  static I from_double(double x) { return from_scaled(x * static_cast<double>(kOne)); }
  static I from_scaled(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = -static_cast<double>(std::numeric_limits<I>::min());
    if (v >= limit) return std::numeric_limits<I>::max();
    if (v < -limit) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
  }

  I raw_ = 0;
};

}  // namespace cip
