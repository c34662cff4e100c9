// The Windows formatter over typed arguments. Conversions: %c %d %i %u %x %X
// %s %hs %ls %hc %lc %%, with the flags '-' and '0', a width and 'l' (numbers
// stay 32-bit). %s and %c take the form's own strings and characters: wide in
// the W forms, 8-bit (ANSI) in the A forms; 'h' asks for 8-bit, 'l' for wide.
// Formats are often resource texts, that is data: a format that does not
// match its arguments in number or kind (a string for %d, a number for %s, a
// number beyond 32 bits, an unknown conversion) fails, answering 0 with an
// empty output and the last error ERROR_INVALID_PARAMETER.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/wintypes.h"

namespace pel {

// One argument, as the formatter sees it: a number or a string.
class FormatArg {
 public:
  enum class Kind { Number, Wide, Narrow, Null };

  template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
  FormatArg(T v) : kind_(Kind::Number) {
    if constexpr (std::is_signed_v<T>) {
      number_ = static_cast<long long>(v);
      inRange_ = number_ >= -2147483648LL && number_ <= 4294967295LL;
    } else {
      inRange_ = static_cast<unsigned long long>(v) <= 4294967295ULL;
      number_ = static_cast<long long>(v & 0xFFFFFFFFULL);
    }
  }
  template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>, typename = void>
  FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
  FormatArg(const WCHAR* s) : kind_(s ? Kind::Wide : Kind::Null), wide_(s) {}
  FormatArg(const char* s) : kind_(s ? Kind::Narrow : Kind::Null), narrow_(s) {}
  FormatArg(const std::u16string& s) : kind_(Kind::Wide), wide_(s.c_str()) {}
  FormatArg(const std::string& s) : kind_(Kind::Narrow), narrow_(s.c_str()) {}
  FormatArg(std::nullptr_t) : kind_(Kind::Null) {}
  // An argument only points at its text: no temporaries that die before use.
  FormatArg(std::u16string&&) = delete;
  FormatArg(std::string&&) = delete;
  // Other pointers are no arguments of this formatter.
  FormatArg(const void*) = delete;
  FormatArg(bool) = delete;

  Kind kind() const { return kind_; }
  bool in_range() const { return inRange_; }
  long long number() const { return number_; }
  const WCHAR* wide() const { return wide_; }
  const char* narrow() const { return narrow_; }

 private:
  Kind kind_;
  long long number_ = 0;
  bool inRange_ = true;
  const WCHAR* wide_ = nullptr;
  const char* narrow_ = nullptr;
};

// The argument list that the "v" forms take in place of a va_list.
struct FormatArgs {
  const FormatArg* items = nullptr;
  size_t count = 0;
};

}  // namespace pel

// The unbounded forms write at most 1024 characters with the terminator, as
// on Windows: the buffer must hold that many. Answers the characters written
// without the terminator. Prefer the bounded forms where the buffer is smaller.
int wvsprintfW(WCHAR* out, LPCWSTR format, pel::FormatArgs args);
int wvsprintfA(char* out, LPCSTR format, pel::FormatArgs args);
// Bounded: at most `size` characters with the terminator; a longer result is cut.
int wvnsprintfW(WCHAR* out, int size, LPCWSTR format, pel::FormatArgs args);
int wvnsprintfA(char* out, int size, LPCSTR format, pel::FormatArgs args);

template <typename... A>
int wsprintfW(WCHAR* out, LPCWSTR format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return wvsprintfW(out, format, pel::FormatArgs{items, sizeof...(A)});
}

template <typename... A>
int wsprintfA(char* out, LPCSTR format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return wvsprintfA(out, format, pel::FormatArgs{items, sizeof...(A)});
}

template <typename... A>
int wnsprintfW(WCHAR* out, int size, LPCWSTR format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return wvnsprintfW(out, size, format, pel::FormatArgs{items, sizeof...(A)});
}

template <typename... A>
int wnsprintfA(char* out, int size, LPCSTR format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return wvnsprintfA(out, size, format, pel::FormatArgs{items, sizeof...(A)});
}
