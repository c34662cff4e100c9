// Hex digits as the platform's text formats write them (registry hives,
// resource files, key files, RTF): either case.
#pragma once
#include <array>

namespace pel {

namespace detail {
// By table: resources and hives are megabytes of hex read at a start.
inline constexpr std::array<signed char, 256> kHexDigits = [] {
  std::array<signed char, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<signed char>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<signed char>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<signed char>(c - 'A' + 10);
  return t;
}();
}  // namespace detail

// The digit's value, or -1.
inline int hex_digit(char c) { return detail::kHexDigits[static_cast<unsigned char>(c)]; }

}  // namespace pel
