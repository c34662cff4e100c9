#include <gtest/gtest.h>

#include <string>

#include "lu/state.h"
#include "options.h"
#include "wide.h"
#include "oskind.h"
#include "platform/winerror.h"
#include "syserror.h"

namespace {

TEST(OsKind, FromTheVersionRecord) {
  struct Row {
    DWORD platform, major, minor, build;
    bool wow64;
    int kind;
  } rows[] = {
      {lu::kPlatformNT, 4, 0, 1381, false, TZLU_OS_NT40},     {lu::kPlatformNT, 4, 1, 0, false, TZLU_OS_UNKNOWN},
      {lu::kPlatformNT, 5, 0, 2195, false, TZLU_OS_WIN2000},  {lu::kPlatformNT, 5, 1, 2600, true, TZLU_OS_WIN2000},
      {lu::kPlatformNT, 5, 2, 3790, true, TZLU_OS_WIN64},     {lu::kPlatformNT, 5, 2, 3790, false, TZLU_OS_WIN2000},
      {lu::kPlatformNT, 5, 3, 0, true, TZLU_OS_UNKNOWN},      {lu::kPlatformNT, 6, 1, 7601, true, TZLU_OS_WIN64},
      {lu::kPlatformNT, 10, 0, 19045, false, TZLU_OS_WIN2000}, {lu::kPlatformNT, 3, 51, 0, false, TZLU_OS_UNKNOWN},
      {lu::kPlatform9x, 4, 0, 0x03B60000u, false, TZLU_OS_WIN95}, {lu::kPlatform9x, 4, 10, 0x040A0000u, false, TZLU_OS_WIN98},
      {0, 10, 0, 0, false, TZLU_OS_UNKNOWN},
  };
  for (const Row& r : rows)
    EXPECT_EQ(lu::os_kind(r.platform, r.major, r.minor, r.build, r.wow64), r.kind)
        << r.platform << " " << r.major << "." << r.minor << " wow64 " << r.wow64;
}

// The error box shows the system's own text, and nothing for a code without one.
TEST(SystemErrorText, TheSystemsMessage) {
  struct Row {
    DWORD code;
    std::u16string text;
  } rows[] = {
      {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
      {ERROR_FILE_NOT_FOUND, u"The file was not found.\r\n"},
      {0xDEADu, u""},
  };
  for (const Row& r : rows) EXPECT_EQ(lu::system_error_text(r.code), r.text) << r.code;
}

TEST(ExitStatus, LowEightBits) {
  EXPECT_EQ(TzLu_ExitStatus(-1), 255);
  EXPECT_EQ(TzLu_ExitStatus(7), 7);
  EXPECT_EQ(TzLu_ExitStatus(256 + 6), 6);
}

std::u16string token() {
  WCHAR out[TZLU_MAX_PATH] = u"untouched";
  int r = TzLu_GetOptionParam(out);
  return (r ? u"1:" : u"0:") + std::u16string(out);
}

TEST(OptionParam, Tokens) {
  struct Row {
    const char16_t* text;
    std::vector<std::u16string> tokens;
  } rows[] = {
      {u"a  \"b c\"  d", {u"1:a", u"1:b c", u"1:d", u"0:untouched"}},
      {u"\"x\"y\" z", {u"1:x\"y", u"1:z", u"0:untouched"}},
      {u"\"open to the end", {u"1:open to the end", u"0:untouched"}},
      {u"a   ", {u"1:a", u"0:"}},
      {u"\"\" b", {u"0:", u"1:b"}},
  };
  for (const Row& r : rows) {
    lu::reset_option_cursor();
    TzLu_SetOptionParam(r.text);
    for (const auto& expected : r.tokens) EXPECT_EQ(token(), expected) << lu::utf8(r.text);
  }
}

}  // namespace
