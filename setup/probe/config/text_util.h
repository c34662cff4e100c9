// Text helpers of the plug-in: IPv6 address texts, 8-bit conversions,
// key=value splitting and small text operations.
#pragma once
#include <cstddef>
#include <string>

#include "platform/wintypes.h"
#include "platform/wsprintf.h"

namespace probe {

// Hexadecimal groups only (no zone suffix, no dotted tail); one "::" at
// most, standing for at least one group; eight groups without it.
BOOL IsValidIPv6Text(const std::u16string& text);
// Upper-case groups with "::" written out ("fe80::1" -> "FE80:0:0:0:0:0:0:1");
// FALSE (and the text unchanged) for a text that is not an IPv6 address.
BOOL ExpandIPv6Text(const std::u16string& text, std::u16string* out);
// Eight groups of four lower-case digits. No validation: callers check first.
BOOL NormalizeIPv6Text(const std::u16string& text, std::u16string* out);
// TRUE when both are IPv6 addresses and the same address.
BOOL IsSameIPv6Address(const std::u16string& a, const std::u16string& b);
size_t CountColons(const std::u16string& text);

// From the system ANSI code page (device and PJL texts).
std::u16string FromAnsi(const std::string& bytes);
// To the system ANSI code page; TRUE when a terminator at least was made.
BOOL WideToAnsi(const std::u16string& text, std::string* out);
// Into a buffer of `size` bytes with the terminator; the bytes written with
// it, 0 when the buffer is missing, the text empty or the result too long.
size_t WideToAnsiBuffer(char* buffer, size_t size, const std::u16string& text);

// Splits at the first separator, which must have text on both sides.
BOOL SplitKeyValue(const std::u16string& text, char16_t separator, std::u16string* key, std::u16string* value);
// Removes one pair of enclosing double quotes; a lone quote is no pair.
void StripQuotes(std::u16string* text);
std::u16string AppendBackslash(const std::u16string& text);
BOOL IsNullText(const std::u16string& text);
// UTF-8 of a text and back (invalid sequences as the platform converts them).
std::string Utf8Of(const std::u16string& text);
std::u16string Utf16Of(const std::string& text);
// Equal but for the case of the ASCII letters ("on" equals "ON").
bool EqualsNoCase(const std::u16string& a, const std::u16string& b);
// Without the blanks, tabs and line ends at either end.
std::u16string Trimmed(const std::u16string& text);
// A fixed-size text field of a record: up to its first terminator or its end.
std::u16string FieldText(const WCHAR* field, size_t count);

// TRUE when a text may stand between the double quotes of a PJL line: no
// quote and no control character, so it can neither end its value nor its
// line (and with it start a command of its own).
BOOL IsPjlQuotedValue(const std::u16string& text);

// Formats into a 512-character buffer; a longer result is cut.
template <typename... A>
int FormatText512(WCHAR (&buffer)[512], const WCHAR* format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return wvnsprintfW(buffer, 512, format, pel::FormatArgs{items, sizeof...(A)});
}

}  // namespace probe
