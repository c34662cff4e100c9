/*
 * Checks an IPv6 text by its shape and expands it to eight groups. Parsing runs from the left
 * until a "::" leaves a colon at the front, then hands the rest to a second pass that fills the
 * array from the right end; the zero run is whatever neither pass touched. The parsers do not
 * report malformed text, so a caller that cares runs the check first.
 */
#include "config/ipv6utl.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::u16string_view kAllowed = u"0123456789abcdef:#$@%&'()-.^_~{}";

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Base-16 conversion as the C library's with a 32-bit long: blanks, a sign,
// an optional "0x", digits up to the first other character, clamped.
int32_t HexToLong(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  // The prefix is skipped only when a hex digit follows it; otherwise the 0 is the number and
  // reading stops at the x.
  if (i + 2 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') && HexValue(s[i + 2]) >= 0)
    i += 2;
  int64_t v = 0;
  bool overflow = false;
  for (; i < s.size() && HexValue(s[i]) >= 0; ++i) {
    v = v * 16 + HexValue(s[i]);
    // Holding v at 2^31 keeps the next multiplication by 16 inside 64 bits however long the text
    // is. The value 2^31 itself is let through because it is valid with a minus sign.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) {
      overflow = true;
      v = static_cast<int64_t>(INT32_MAX) + 1;
    }
  }
  if (negative) {
    return overflow || v > static_cast<int64_t>(INT32_MAX) + 1 ? INT32_MIN : static_cast<int32_t>(-v);
  }
  return overflow || v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

}  // namespace

BOOL CIPv6Utl::IsValidIPv6(std::u16string address) const {
  for (char16_t& c : address)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  if (address.empty()) return FALSE;
  if (address.find_first_not_of(kAllowed) != std::u16string::npos) return FALSE;
  size_t first = address.find(u"::");
  const bool compressed = first != std::u16string::npos;
  // Searching from first + 1 lets the two matches overlap, so ":::" is refused too.
  if (compressed && address.find(u"::", first + 1) != std::u16string::npos) return FALSE;

  std::vector<size_t> starts{0};  // where each group begins
  for (size_t i = 0; i < address.size(); ++i)
    if (address[i] == u':') starts.push_back(i + 1);
  for (size_t g = 0; g < starts.size(); ++g) {
    size_t end = g + 1 < starts.size() ? starts[g + 1] - 1 : address.size();
    if (end - starts[g] <= 4) continue;
    // An over-long group passes only as an address with a zone: in "fe80::1%123" the last group
    // has five characters and is accepted because digits alone follow the '%'.
    if (g == 0) return FALSE;
    size_t percent = address.find(u'%', starts[g] - 1);
    if (percent == std::u16string::npos || percent == 0) return FALSE;
    if (address.size() < percent + 2) return FALSE;
    for (size_t i = percent + 1; i < address.size(); ++i)
      if (address[i] >= u'a' && address[i] <= u'z') return FALSE;
  }
  const size_t groups = starts.size();
  if (groups == 8) return TRUE;
  // Empty pieces count as groups, so "::1" has three.
  return compressed && groups >= 3 && groups <= 8 ? TRUE : FALSE;
}

BOOL CIPv6Utl::ParseIPv6(std::u16string address, int* groups) const {
  if (groups == nullptr) return FALSE;
  std::u16string_view rest = address;
  for (int index = 7; index >= 0; --index) {
    // A colon in front means the previous cut fell inside a "::". For "fe80::1", element 7 is set,
    // ":1" remains, and the reverse pass sets element 0.
    if (!rest.empty() && rest.front() == u':') return ParseIPv6Reverse(std::u16string(rest), groups);
    size_t colon = rest.find(u':');
    groups[index] = HexToLong(rest.substr(0, colon));
    // Once the text runs out, the remaining groups read as 0.
    rest = colon == std::u16string_view::npos ? std::u16string_view() : rest.substr(colon + 1);
  }
  return TRUE;
}

BOOL CIPv6Utl::ParseIPv6Reverse(std::u16string rest, int* groups) const {
  if (groups == nullptr) return FALSE;
  for (int index = 0; index < 8; ++index) {
    size_t colon = rest.rfind(u':');
    if (colon == std::u16string::npos) break;
    groups[index] = HexToLong(std::u16string_view(rest).substr(colon + 1));
    rest.resize(colon);
  }
  return TRUE;
}

BOOL CIPv6Utl::GetFullIPv6(std::u16string address, std::u16string& full) const {
  // The zeros matter: groups inside a "::" are not written by either pass.
  int groups[8] = {};
  ParseIPv6(std::move(address), groups);
  // The format sets a minimum width only, so a group may print eight digits; eight such groups,
  // seven colons and the terminator take 72 bytes.
  char text[8 * 9 + 1];
  std::snprintf(text, sizeof text, "%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", static_cast<unsigned>(groups[7]),
                static_cast<unsigned>(groups[6]), static_cast<unsigned>(groups[5]), static_cast<unsigned>(groups[4]),
                static_cast<unsigned>(groups[3]), static_cast<unsigned>(groups[2]), static_cast<unsigned>(groups[1]),
                static_cast<unsigned>(groups[0]));
  full.assign(text, text + std::char_traits<char>::length(text));
  return TRUE;
}
