// Strict UTF-8 <-> UTF-16 conversion for names, paths and stored texts.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace pel {

// Both fail (answer false) on malformed input: lone surrogates, overlong or
// truncated sequences, code points above U+10FFFF.
bool utf16_to_utf8(std::u16string_view in, std::string& out);
bool utf8_to_utf16(std::string_view in, std::u16string& out);

// Length of a terminated wide string; 0 for null.
size_t wide_length(const WCHAR* s);

// Decodes one UTF-8 character at s[i]; answers its length (0 when malformed).
size_t utf8_decode_one(std::string_view s, size_t i, char32_t& cp);

// Bytes below 0x80 only: the same text in UTF-8, ANSI and UTF-16 units.
inline bool is_ascii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace pel
