/*
 * Judges a key by its length first, which decides whether it must be printable text or hexadecimal
 * digits.
 */
#include "config/wirelesskeycheck.h"

BOOL IsPrintableAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c < 0x20 || c > 0x7E) return FALSE;
  return TRUE;
}

BOOL IsHexText(std::u16string_view text) {
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return FALSE;
  return TRUE;
}

BOOL IsValidWEPKey(std::u16string_view key) {
  switch (key.size()) {
    case 5:
    case 13: return IsPrintableAscii(key);
    case 10:
    case 26: return IsHexText(key);
    default: return FALSE;
  }
}

BOOL IsValidPassphrase(std::u16string_view phrase) {
  // At 64 characters only hexadecimal digits pass, so 64 letters "z" fail while 63 of them pass as
  // text.
  if (phrase.size() == 64) return IsHexText(phrase);
  return phrase.size() >= 8 && phrase.size() <= 63 ? IsPrintableAscii(phrase) : FALSE;
}
