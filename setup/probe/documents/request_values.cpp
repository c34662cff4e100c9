/*
 * Reads request value texts as numbers or as on/off words; only ASCII blanks, digits and letter
 * case count, so the locale plays no part.
 */
#include "documents/request_values.h"

#include <climits>

namespace probe {

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

long RequestNumber(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  unsigned long value = 0;
  const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const unsigned digit = text[i] - u'0';
    // The test comes before the multiplication, so the product cannot wrap. With a 32-bit limit of
    // 2147483647, 214748364 followed by 8 exceeds (limit - 8) / 10 = 214748363 and becomes the
    // limit.
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  // The magnitude of LONG_MIN does not fit a long, so it cannot be had by negation.
  if (negative) return value > static_cast<unsigned long>(LONG_MAX) ? LONG_MIN : -static_cast<long>(value);
  return static_cast<long>(value);
}

bool RequestModeOn(const std::u16string& text) { return SameWord(text, u"ON"); }

bool SameWord(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace probe
