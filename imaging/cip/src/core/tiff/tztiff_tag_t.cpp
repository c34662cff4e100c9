/*
 * Holds a TIFF tag's values as an array of T and converts them to and from the caller's number
 * type, one element at a time through convert(). resize() picks the place for the bytes, the
 * entry's own four-byte value field or a block from the allocator, and release() undoes either.
 * load_values() and save_values() move the same array between memory and a file. Both depend on
 * entry_position, so load_entry() or save_entry() has to run before them.
 */
#include "core/tiff/tztiff_tag_t.h"

#include "core/tiff/tztiff_tagvaluereader_t.h"
#include "core/tiff/tztiff_tagvaluewriter_t.h"

#include "framework/base/cip_types.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace cip {

namespace {

// Truncation toward zero through int32 (signed kinds) or int64 (unsigned kinds),
// then the low bits; values out of that range give 0.
template <class I>
I integer_from_double(double x) {
  // 300.7 becomes 300 and then 44 as uint8_t; -1.5 becomes -1 and then 255.
  if constexpr (std::is_signed_v<I>) {
    // NaN fails both comparisons, so the negated test sends it to 0 as well and it never reaches
    // the cast, which would be undefined.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return 0;
    return static_cast<I>(static_cast<int32_t>(x));
  } else {
    if (!(x > -9223372036854775809.0 && x < 9223372036854775808.0)) return 0;
    return static_cast<I>(static_cast<uint64_t>(static_cast<int64_t>(x)));
  }
}

template <class R>
double quotient(const TZTIFF_Rational_T<R>& r) {
  // A zero denominator gives the largest double instead of a division by zero; converted on to an
  // integer, that value is out of range and ends as 0.
  if (r.denominator == 0) return std::numeric_limits<double>::max();
  return static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
}

template <class D, class S>
D convert(const S& s) {
  if constexpr (tztiff_is_rational<S>::value) {
    if constexpr (tztiff_is_rational<D>::value) {
      typedef decltype(D::numerator) R;
      // The two words are cast, not the quotient, so the pair stays unreduced.
      return D{static_cast<R>(s.numerator), static_cast<R>(s.denominator)};
    } else {
      return convert<D>(quotient(s));
    }
  } else if constexpr (std::is_floating_point_v<S>) {
    if constexpr (tztiff_is_rational<D>::value) {
      return tztiff_double_to_rational<decltype(D::numerator)>(s);
    } else if constexpr (std::is_floating_point_v<D>) {
      return s;
    } else {
      return integer_from_double<D>(s);
    }
  } else {
    if constexpr (tztiff_is_rational<D>::value) {
      typedef decltype(D::numerator) R;
      return D{static_cast<R>(s), 1};
    } else {
      return static_cast<D>(s);
    }
  }
}

}  // namespace

template <class R>
TZTIFF_Rational_T<R> tztiff_double_to_rational(double x) {
  TZTIFF_Rational_T<R> zero{0, 1};
  if (!std::isfinite(x)) return zero;
  double whole = std::trunc(x);
  const double low = static_cast<double>(std::numeric_limits<R>::min());
  const double high = static_cast<double>(std::numeric_limits<R>::max());
  if (whole >= low && whole <= high && x == whole) return TZTIFF_Rational_T<R>{static_cast<R>(whole), 1};
  // Sizes the denominator to leave room for the whole part. For 72.5 and unsigned R, 72 takes 7
  // bits, so shift is 25 and n is 72.5 * 2^25; the common divisor 2^24 reduces this to 145/2.
  double w = std::fabs(whole);
  int bits = w <= 1.0 ? 1 : static_cast<int>(std::trunc(std::log(w) * 1.4426950408889634 + 0.5)) + 1;
  int shift = 32 - bits;
  // 2^31 does not fit a signed denominator: one bit less keeps the quotient.
  if (std::is_signed_v<R> && shift > 30) shift = 30;
  if (shift < 0) return zero;
  double d = std::ldexp(1.0, shift);
  double n = std::trunc(d * x);
  // Catches values too small for the denominator, which truncate to 0, and negative ones for an
  // unsigned R. It also keeps a nonzero for the divisions at the end.
  if (!(n >= low && n <= high) || n == 0.0) return zero;
  uint64_t a = static_cast<uint64_t>(std::fabs(n));
  uint64_t b = static_cast<uint64_t>(d);
  while (b != 0) {
    uint64_t t = a % b;
    a = b;
    b = t;
  }
  return TZTIFF_Rational_T<R>{static_cast<R>(n / static_cast<double>(a)), static_cast<R>(d / static_cast<double>(a))};
}

template TZTIFF_Rational_T<unsigned> tztiff_double_to_rational<unsigned>(double);
template TZTIFF_Rational_T<int> tztiff_double_to_rational<int>(double);

template <class T>
void TZTIFF_Tag_T<T>::destroy() {
  // The owner is copied out first because no member may be read once the destructor has run.
  TZTIFF_Allocator* owner = allocator_;
  bool from_owner = owner != &default_;
  this->~TZTIFF_Tag_T();
  if (from_owner) owner->free(this);
}

template <class T>
void TZTIFF_Tag_T<T>::release() {
  // Inline values live inside this object and must not go to the allocator. count stays as it was,
  // so the caller has to set or reload it.
  if (data_ && data_ != inline_bytes()) allocator_->free(data_);
  data_ = nullptr;
}

template <class T>
bool TZTIFF_Tag_T<T>::resize(uint32_t n) {
  // The old values are gone even when the new size is refused. Two uint16_t values stay inline,
  // three take a 6-byte block, and n of 0 counts as inline with data_ set.
  release();
  uint64_t bytes = 0;
  // The file's sizes are 32 bits wide; a larger array could not be written.
  if (!cip_mul(n, sizeof(T), &bytes) || bytes > UINT32_MAX) {
    count = 0;
    return false;
  }
  count = n;
  value_field = 0;
  if (bytes <= 4) {
    data_ = inline_bytes();
    return true;
  }
  data_ = static_cast<uint8_t*>(allocate(static_cast<size_t>(bytes)));
  if (!data_) count = 0;
  return data_ != nullptr;
}

template <class T>
template <class D>
uint32_t TZTIFF_Tag_T<T>::get(D* dest, uint32_t n) const {
  if (!data_ || !dest) return 0;
  uint32_t m = n < count ? n : count;
  for (uint32_t i = 0; i < m; ++i) {
    T v;
    std::memcpy(&v, data_ + static_cast<size_t>(i) * sizeof(T), sizeof(T));
    dest[i] = convert<D>(v);
  }
  return m;
}

template <class T>
template <class S>
uint32_t TZTIFF_Tag_T<T>::set(const S* src, uint32_t n) {
  // A null source leaves the present values alone, whereas a failed resize() has already dropped
  // them. Both answer 0, as does setting an empty array.
  if (n > 0 && !src) return 0;
  if (!resize(n)) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    T v = convert<T>(src[i]);
    std::memcpy(data_ + static_cast<size_t>(i) * sizeof(T), &v, sizeof(T));
  }
  return n;
}

template <class T>
TZTIFF_Status TZTIFF_Tag_T<T>::load_values(TZTIFF_ValueInputStorage& in) {
  release();
  uint64_t total = 0;
  if (!cip_mul(count, element_size(), &total) || total > UINT32_MAX) return TZTIFF_Status::kTooLarge;
  bool out_of_line = is_offset();
  // Inline values start 8 bytes into the entry, behind tag (2), type (2) and count (4).
  uint64_t start = out_of_line ? value_field : entry_position + 8;
  // The values must lie inside the input before anything is allocated for them.
  uint64_t end = 0;
  if (!cip_add(start, total, &end)) return TZTIFF_Status::kShort;
  uint64_t here = in.position();
  // Seeking to the end shows whether the input reaches that far; the position is then put back.
  bool inside = in.seek(end) == end;
  in.seek(here);
  if (!inside) return TZTIFF_Status::kShort;
  if (out_of_line) {
    data_ = static_cast<uint8_t*>(allocate(static_cast<size_t>(total)));
    if (!data_) return TZTIFF_Status::kMemory;
  } else {
    // load_entry() left raw file bytes in this field; the typed read below replaces them with
    // elements in memory order.
    data_ = inline_bytes();
  }
  TZTIFF_Status result = TZTIFF_Status::kOk;
  if (in.seek(start) != start)
    result = TZTIFF_Status::kIo;
  else if (TZTIFF_TagValueReader_T<T>().read(in, data_, count) != total)
    result = TZTIFF_Status::kIo;
  // After a failure data_ is null, so get() answers 0 instead of handing out half-read values.
  if (!result.ok()) release();
  return result;
}

template <class T>
TZTIFF_Status TZTIFF_Tag_T<T>::save_values(TZTIFF_ValueOutputStorage& out) {
  if (count > 0 && !data_) return TZTIFF_Status::kIo;
  uint64_t b = out.position();
  uint64_t c = entry_position + 8;
  bool out_of_line = is_offset();
  if (out_of_line) {
    c = b;
    // TIFF wants value offsets on even bytes: with the output at 101, one zero byte is written and
    // the values start at 102.
    if (c & 1) {
      if (!out.write_byte(0)) return TZTIFF_Status::kIo;
      c = b + 1;
    }
    // An offset past 4 GiB cannot be written into the entry.
    if (c > UINT32_MAX) return TZTIFF_Status::kTooLarge;
    // save_entry() wrote 0 as a placeholder here; the real offset replaces it, and the seek below
    // returns to the value area.
    if (out.seek(entry_position + 8) != entry_position + 8) return TZTIFF_Status::kIo;
    value_field = static_cast<uint32_t>(c);
    if (!out.write_u32(value_field)) return TZTIFF_Status::kIo;
  }
  if (out.seek(c) != c) return TZTIFF_Status::kIo;
  TZTIFF_TagValueWriter_T<T> writer;
  for (uint32_t i = 0; i < count; ++i) {
    T v;
    std::memcpy(&v, data_ + static_cast<size_t>(i) * sizeof(T), sizeof(T));
    if (!writer.write(out, v)) return TZTIFF_Status::kIo;
  }
  // Out-of-line values leave the output behind them, ready for the next tag's; inline ones lie
  // inside the entry, so the earlier position is restored.
  if (out_of_line) return TZTIFF_Status::kOk;
  return out.seek(b) == b ? TZTIFF_Status::kOk : TZTIFF_Status::kIo;
}

template class TZTIFF_Tag_T<uint8_t>;
template class TZTIFF_Tag_T<uint16_t>;
template class TZTIFF_Tag_T<uint32_t>;
template class TZTIFF_Tag_T<double>;
template class TZTIFF_Tag_T<TZTIFF_Rational_T<unsigned>>;
template class TZTIFF_Tag_T<TZTIFF_Rational_T<int>>;

}  // namespace cip
