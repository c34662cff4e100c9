// The key form checks: lengths and character sets of WEP keys and pass phrases.
#include <gtest/gtest.h>

#include <string>

#include "config/wirelesskeycheck.h"

namespace {

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// The rows sit on both sides of the length limits. A WEP key passes with 5 or 13 printable
// characters or 10 or 26 hex digits; a pass phrase with 8 to 63 printable characters, or 64 when
// all are hex digits. So 26 characters with a g fail as a key yet pass as a phrase.
TEST(WirelessKeyCheck, KeysAndPassPhrases) {
  struct Row {
    const char* what;
    std::u16string text;
    BOOL wep, phrase;
  } rows[] = {
      {"empty", u"", FALSE, FALSE},
      {"5 printable", u"ab #~", TRUE, FALSE},
      {"13 printable", u"Thirteen!chrs", TRUE, TRUE},
      {"10 hex digits", u"0123456789", TRUE, TRUE},
      {"26 hex digits, both cases", u"0123456789abcdefABCDEF0123", TRUE, TRUE},
      {"26 with a g", u"0123456789abcdefABCDEF012g", FALSE, TRUE},
      {"10 with one not hex", u"012345678z", FALSE, TRUE},
      {"6", u"abcdef", FALSE, FALSE},
      {"12", Repeat(u'a', 12), FALSE, TRUE},
      {"27", Repeat(u'a', 27), FALSE, TRUE},
      {"13 with a control character", u"abcdefghijkl\t", FALSE, FALSE},
      {"5 with a character above 0x7E", u"abcd\u00e9", FALSE, FALSE},
      {"7", Repeat(u'p', 7), FALSE, FALSE},
      {"8", Repeat(u'p', 8), FALSE, TRUE},
      {"63", Repeat(u'p', 63), FALSE, TRUE},
      {"64 hex digits", Repeat(u'F', 64), FALSE, TRUE},
      {"64 with one not hex", Repeat(u'F', 63) + u"x", FALSE, FALSE},
      {"65", Repeat(u'a', 65), FALSE, FALSE},
      {"8 with DEL", Repeat(u'p', 7) + u"\u007f", FALSE, FALSE},
      {"8 Japanese", u"\u30d1\u30b9\u30ef\u30fc\u30c9\u3067\u3059\u3088", FALSE, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(IsValidWEPKey(row.text), row.wep);
    EXPECT_EQ(IsValidPassphrase(row.text), row.phrase);
  }
  // Both character checks accept empty text, so its length must be refused separately: the row
  // "empty" expects FALSE from both key checks.
  EXPECT_TRUE(IsHexText(u""));
  EXPECT_TRUE(IsPrintableAscii(u""));
  // The x is no hex digit, so a "0x" prefix fails.
  EXPECT_FALSE(IsHexText(u"0x1F"));
  EXPECT_TRUE(IsPrintableAscii(u" ~"));
}

}  // namespace
