/*
 * Checks the wsprintf family through its wide, narrow and length-limited entry points. Tables of
 * format, arguments and expected text go through one helper, which calls wvsprintfW and hands back
 * both the text and the returned count. A good format must give the exact text and its length; a
 * format that does not fit its arguments must give an empty string, 0 and ERROR_INVALID_PARAMETER.
 * The last test pins where output is cut.
 */
#include "platform/wsprintf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winerror.h"
#include "root_env.h"

namespace {

struct WideCase {
  const char16_t* format;
  std::vector<pel::FormatArg> args;
  std::u16string expected;
};

std::u16string run(const char16_t* format, const std::vector<pel::FormatArg>& args, int* n = nullptr) {
  WCHAR out[1024];
  // The filler makes an empty result meaningful: it can only come from a terminator written at
  // out[0].
  std::fill(std::begin(out), std::end(out), u'#');
  int r = wvsprintfW(out, format, pel::FormatArgs{args.data(), args.size()});
  if (n) *n = r;
  return std::u16string(out);
}

TEST(Formatter, WideConversionsFlagsAndWidths) {
  RootEnv env;  // ANSI code page 932 for %hs
  const std::u16string custom = u"Custom Size";
  // Arguments are taken as 32-bit patterns, so 0xFFFFFFFF prints as -1 under %d and -1 as
  // 4294967295 under %u. In %-05d the minus wins over the zero and pads with blanks.
  const WideCase cases[] = {
      {u"%d|%i|%u", {-5, 7, 4294967295u}, u"-5|7|4294967295"},
      {u"%x|%X|%08x|%lx", {255, 255, 0xBEEF, -1}, u"ff|FF|0000beef|ffffffff"},
      {u"%-5d|%5d|%05d|%-05d", {42, 42, -42, 7}, u"42   |   42|-0042|7    "},
      {u"%ld %lu", {-123L, 123UL}, u"-123 123"},
      {u"%d %u", {0xFFFFFFFFu, -1}, u"-1 4294967295"},
      {u"%s|%hs|%ls|%c|%%", {u"wide", "narrow", u"long", u'W'}, u"wide|narrow|long|W|%"},
      {u"[%-6s|%6s]", {u"ab", u"cd"}, u"[ab    |    cd]"},
      {u"%s", {nullptr}, u"(null)"},
      {u"\n\t%s : %s", {u"label", u"value"}, u"\n\tlabel : value"},
      {u"%hs%hc", {"\x93\xfa", 'x'}, u"\u65e5x"},
      {u"%s%d", {custom, 10}, u"Custom Size10"},
      {u"no conversions", {}, u"no conversions"},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(std::string(c.expected.begin(), c.expected.end()));
    int n = -1;
    EXPECT_EQ(run(c.format, c.args, &n), c.expected);
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
  }
  char out[64];
  // The count is in bytes: the one wide character becomes two in code page 932, so 1+1+2+1+1+1+5
  // is 12.
  EXPECT_EQ(wsprintfA(out, "%s %ls %c %05u", "a", u"\u65e5", 'z', 12u), 12);
  EXPECT_EQ(std::string(out), "a \x93\xfa z 00012");
  WCHAR w[64];
  EXPECT_EQ(wsprintfW(w, u"%s-%d", u"page", 3), 6);
  EXPECT_EQ(std::u16string(w), u"page-3");
}

TEST(Formatter, FormatsThatDoNotMatchTheirArgumentsFail) {
  // Covers wrong argument types, too few or too many arguments, unknown or unsupported
  // conversions, a lone final percent sign, values outside 32 bits and an excessive width.
  const WideCase cases[] = {
      {u"%d", {u"text"}, u""},          {u"%s", {5}, u""},
      {u"%d %d", {1}, u""},             {u"%d", {1, 2}, u""},
      {u"%q", {1}, u""},                {u"100%", {}, u""},
      {u"%d", {5000000000LL}, u""},     {u"%u", {-5000000000LL}, u""},
      {u"%hd", {1}, u""},               {u"%hs", {u"wide"}, u""},
      {u"%*d", {3, 4}, u""},            {u"%.3s", {u"abcdef"}, u""},
      {u"%n", {1}, u""},                {u"%p", {1}, u""},
      {u"%c", {u"c"}, u""},             {u"%9999d", {1}, u""},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format)));
    // Cleared first, so the code checked below must come from this call.
    SetLastError(0);
    int n = -1;
    EXPECT_EQ(run(c.format, c.args, &n), u"");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Formatter, OutputStopsAtTheBufferLimit) {
  WCHAR small[4];
  // The limit counts the terminator: 4 leaves room for three characters.
  EXPECT_EQ(wnsprintfW(small, 4, u"%s", u"abcdef"), 3);
  EXPECT_EQ(std::u16string(small), u"abc");
  char tiny[2];
  EXPECT_EQ(wnsprintfA(tiny, 2, "%d", 12345), 1);
  EXPECT_EQ(std::string(tiny), "1");
  std::vector<WCHAR> big(2048, u'#');
  // 1100 characters are asked for; 1023 are kept, the terminator lands at index 1023, and the
  // filler at 1024 shows that nothing was written past it.
  EXPECT_EQ(wsprintfW(big.data(), u"%1000s%100s", u"a", u"b"), 1023);
  EXPECT_EQ(big[1023], 0);
  EXPECT_EQ(big[1024], u'#');
}

}  // namespace
