/*
 * Checks the conversions between bytes and UTF-16 for code pages 932, 1252 and UTF-8, along with
 * lead bytes, error codes and the configured default pages. Large character sets are compared with
 * the iconv program, run through the shell on files in a temporary folder; codes where the two may
 * differ are checked against literals instead. The helpers to_wide and to_bytes make the usual
 * pair of calls, one to measure and one to convert, and turn a failure into an empty string.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/winerror.h"
#include "root_env.h"

namespace {

// The units are taken as they lie in memory, two bytes each, which matches iconv's UTF-16LE only
// on a little-endian machine.
std::string wide_bytes(const std::u16string& w) {
  return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
}

// Runs iconv over `in`; answers its output, or "<failed>".
std::string iconv_tool(const TempDir& dir, const char* from, const char* to, const std::string& in) {
  // Both files are overwritten on each call, so one folder serves several conversions, but only
  // one after another.
  write_file(dir / "in", in);
  std::string cmd = std::string("iconv -f ") + from + " -t " + to + " '" + (dir / "in") + "' > '" + (dir / "out") + "'";
  if (std::system(cmd.c_str()) != 0) return "<failed>";
  return read_file(dir / "out");
}

std::u16string to_wide(UINT cp, const std::string& in, DWORD flags = 0) {
  // With no output buffer the call only counts. A result of 0 means failure, and the second call
  // is then skipped, so the last error stays that of the first.
  int n = MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n) MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n);
  return out;
}

std::string to_bytes(UINT cp, const std::u16string& in, BOOL* used = nullptr, LPCSTR def = nullptr) {
  // Both calls get def and used, so used ends with the answer of the converting call. It must stay
  // null for UTF-8, which refuses it.
  int n = WideCharToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), nullptr, 0, def, used);
  std::string out(static_cast<size_t>(n), '\0');
  if (n) WideCharToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), out.data(), n, def, used);
  return out;
}

TEST(CodePage, LeadBytesOf932AreExactlyTheShiftJisRanges) {
  for (int b = 0; b < 256; ++b) {
    bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsDBCSLeadByteEx(932, static_cast<BYTE>(b)), expected ? TRUE : FALSE) << b;
  }
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  // The ranges are stored as first and last byte in pairs; the eight bytes not listed are zero,
  // and the comparison covers them too.
  const BYTE lead[12] = {0x81, 0x9F, 0xE0, 0xFC};
  EXPECT_EQ(std::memcmp(info.LeadByte, lead, sizeof lead), 0);
  ASSERT_TRUE(GetCPInfo(1252, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  EXPECT_EQ(info.LeadByte[0], 0);
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  EXPECT_FALSE(GetCPInfo(12345, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, EveryDoubleByteCharacterOf932AgreesWithIconv) {
  TempDir dir;
  std::string bytes;
  std::u16string wide;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsDBCSLeadByteEx(932, static_cast<BYTE>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      WCHAR c = 0;
      // Room for one unit plus the strict flag makes this a filter: pairs that are undefined, or
      // do not give exactly one unit, are left out.
      if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, two, 2, &c, 1) != 1) continue;
      bytes.append(two, 2);
      wide += c;
    }
  }
  // Without this floor, a converter that refused every pair would leave both strings empty and the
  // comparisons would prove little.
  ASSERT_GT(wide.size(), 7000u);
  EXPECT_EQ(wide_bytes(wide), iconv_tool(dir, "CP932", "UTF-16LE", bytes));
  // Back again: iconv's choice among duplicate codes, and the same characters.
  BOOL used = TRUE;
  const std::string back = to_bytes(932, wide, &used);
  EXPECT_FALSE(used);
  // The result is not compared with the original bytes, because 932 has several codes for some
  // characters: 0x81E0 and 0x8790 both give U+2252, and only one can come back.
  EXPECT_EQ(back, iconv_tool(dir, "UTF-16LE", "CP932", wide_bytes(wide)));
  EXPECT_EQ(to_wide(932, back), wide);
}

TEST(CodePage, Every1252ByteAgreesWithIconvAndTheHolesAreC1) {
  TempDir dir;
  const int holes[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  std::string bytes;
  // NUL and the five holes are left out, so 250 bytes go to iconv; the holes are checked one by
  // one below.
  for (int b = 1; b < 256; ++b)
    if (std::find(std::begin(holes), std::end(holes), b) == std::end(holes)) bytes += static_cast<char>(b);
  const std::u16string wide = to_wide(1252, bytes, MB_ERR_INVALID_CHARS);
  ASSERT_EQ(wide.size(), bytes.size());
  EXPECT_EQ(wide_bytes(wide), iconv_tool(dir, "CP1252", "UTF-16LE", bytes));
  EXPECT_EQ(to_bytes(1252, wide), iconv_tool(dir, "UTF-16LE", "CP1252", wide_bytes(wide)));
  EXPECT_EQ(to_bytes(1252, wide), bytes);
  for (int h : holes) {
    const std::string one(1, static_cast<char>(h));
    // A hole becomes the control character of the same number, 0x81 to U+0081, even under the
    // strict flag, and goes back without counting as a default.
    EXPECT_EQ(to_wide(1252, one, MB_ERR_INVALID_CHARS), std::u16string(1, static_cast<char16_t>(h)));
    BOOL used = TRUE;
    EXPECT_EQ(to_bytes(1252, std::u16string(1, static_cast<char16_t>(h)), &used), one);
    EXPECT_FALSE(used);
  }
}

TEST(CodePage, SingleBytesOf932ThatIconvLeavesOpenMapAsOnWindows) {
  const std::string bytes = "\x80\xa0\xfd\xfe\xff";
  const std::u16string wide = u"\u0080\uf8f0\uf8f1\uf8f2\uf8f3";
  // None of these is a lead byte, so each gives one unit: 0x80 stays U+0080, 0xA0 becomes U+F8F0,
  // and 0xFD to 0xFF become U+F8F1 to U+F8F3.
  EXPECT_EQ(to_wide(932, bytes, MB_ERR_INVALID_CHARS), wide);
  BOOL used = TRUE;
  EXPECT_EQ(to_bytes(932, wide, &used), bytes);
  EXPECT_FALSE(used);
}

TEST(CodePage, UnmappableCharactersBecomeTheDefault) {
  struct Case {
    UINT cp;
    std::u16string in;
    LPCSTR def;
    std::string out;
    BOOL used;
  };
  // U+1F600 takes two UTF-16 units but must give a single '?', so a surrogate pair counts as one
  // character.
  const Case cases[] = {
      {932, u"A\u00e9B", nullptr, "A?B", TRUE},
      {932, u"\u65e5\u672c", nullptr, "\x93\xfa\x96\x7b", FALSE},
      {932, u"x\U0001F600y", nullptr, "x?y", TRUE},
      {932, u"\u00e9", "*", "*", TRUE},
      {1252, u"\u00e9\u20ac", nullptr, "\xe9\x80", FALSE},
      {1252, u"\u65e5", nullptr, "?", TRUE},
      {1252, u"\u0100", nullptr, "?", TRUE},  // no best-fit 'A'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
    BOOL used = 7;
    EXPECT_EQ(to_bytes(c.cp, c.in, &used, c.def), c.out);
    EXPECT_EQ(used, c.used);
  }
  BOOL used;
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, SizesTerminatorsAndInvalidInput) {
  WCHAR w[8];
  // A length of -1 takes the text up to its NUL and counts the terminator: 'h', U+00E9 and NUL
  // make 3 units from 4 bytes.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xc3\xa9", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xc3\xa9", -1, w, 3), 3);
  EXPECT_EQ(std::u16string(w), u"h\u00e9");
  // An explicit length adds no terminator, so "abc" needs 3 units and a buffer of 2 fails rather
  // than being cut short.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, w, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, w, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(to_wide(CP_UTF8, "a\xff"), u"a\ufffd");
  EXPECT_EQ(to_wide(932, "a\x81"), u"a?");  // a lead byte without its trail
  // A length of 0 is an error, not an empty conversion.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 0, w, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  char b[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, b, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  const WCHAR lone[] = {0xD800, 'x'};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 2, b, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // Without the strict flag the lone surrogate becomes U+FFFD, three bytes in UTF-8, and 'x' adds
  // the fourth.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 2, b, 8, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(b, 4), "\xef\xbf\xbdx");
}

TEST(CodePage, AnsiAndOemComeFromTheSettingsFile) {
  RootEnv env;
  // No settings file has been written yet, so both pages are the default, 932.
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  mkdir(env.root().c_str(), 0755);
  mkdir((env.root() + "/config").c_str(), 0755);
  write_file(env.root() + "/config/platform.ini", "[CodePage]\nANSI = 1252\nOEM=437\n");
  // The same process sees the new values at once, so an answer must not be kept from before the
  // file changed.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_TRUE(IsDBCSLeadByte(0x81) == FALSE);
  write_file(env.root() + "/config/platform.ini", "[codepage]\nansi=99999\nOEM=nonsense\n");
  // An unknown page number and a value that is no number both fall back to 932, and IsDBCSLeadByte
  // follows the ANSI page back with it.
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
}

}  // namespace
