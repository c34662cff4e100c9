/*
 * Checks how a Windows version record becomes a single numeric code. A fake query hands out the
 * record held in globals, so each table row fills the globals and then runs the classifier. The
 * last test asks the running platform instead, with its settings root pointed at an empty
 * directory.
 */
#include "app/osversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "testdir.h"

namespace {

// The record the injected query answers, and which forms it accepts.
OSVERSIONINFOEXW g_version;
// These make the fake refuse one form of the record, which drives the classifier to the plain form
// or to no answer at all.
bool g_extendedFails = false;
bool g_plainFails = false;

// The size set by the caller tells which form is wanted, and it is read before the copy overwrites
// it. The extended structure begins with the plain one's fields, so a shorter copy gives a valid
// plain record.
BOOL FakeQuery(OSVERSIONINFOW* info) {
  bool extended = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW);
  if ((extended && g_extendedFails) || (!extended && g_plainFails)) return FALSE;
  std::memcpy(info, &g_version, extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW));
  info->dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW);
  return TRUE;
}

// Code 0 stands for a failed query or an unlisted older version such as 7.0, and 255 for versions
// such as 5.3, 6.4 and 11.0. When only the plain form answers, 10.0 gives 27 instead of 26,
// because nothing says it is a workstation.
TEST(OsVersion, ClassifiesEveryVersion) {
  constexpr DWORD NT = VER_PLATFORM_WIN32_NT, W9X = 1;
  constexpr BYTE WS = VER_NT_WORKSTATION, SRV = VER_NT_SERVER;
  struct Case {
    DWORD platform, major, minor, build;
    BYTE product;
    WORD suite;
    bool extendedFails, plainFails;
    UINT code;
  } cases[] = {
      {NT, 10, 0, 19045, WS, 0, false, false, 26},   {NT, 10, 0, 20348, SRV, 0, false, false, 27},
      {NT, 10, 0, 19045, WS, 0, true, false, 27},    // plain record: no product type
      {NT, 10, 0, 0, WS, 0, true, true, 0},          {NT, 6, 4, 0, WS, 0, false, false, 255},
      {NT, 11, 0, 0, WS, 0, false, false, 255},      {NT, 10, 1, 0, WS, 0, false, false, 255},
      {NT, 7, 0, 0, WS, 0, false, false, 0},         {NT, 9, 0, 0, WS, 0, false, false, 0},
      {NT, 3, 51, 0, WS, 0, false, false, 11},       {NT, 3, 50, 0, WS, 0, false, false, 0},
      {NT, 2, 0, 0, WS, 0, false, false, 0},         {NT, 4, 0, 0, WS, 0, false, false, 12},
      {NT, 5, 0, 0, WS, 0, false, false, 13},        {NT, 5, 0, 0, SRV, 0, false, false, 14},
      {NT, 5, 1, 0, WS, 0x200, false, false, 15},    {NT, 5, 1, 0, WS, 0, false, false, 16},
      {NT, 5, 2, 0, WS, 0, false, false, 16},        {NT, 5, 2, 0, SRV, 0x200, false, false, 17},
      {NT, 5, 3, 0, WS, 0, false, false, 255},       {NT, 6, 0, 0, WS, 0, false, false, 18},
      {NT, 6, 1, 0, SRV, 0, false, false, 21},       {NT, 6, 2, 0, WS, 0, false, false, 22},
      {NT, 6, 3, 0, SRV, 0, false, false, 25},       {W9X, 4, 0, 0, 0, 0, false, false, 1},
      {W9X, 4, 10, 0x08AE0000, 0, 0, false, false, 2}, {W9X, 4, 10, 0x045A0000, 0, 0, false, false, 3},
      {W9X, 4, 90, 0, 0, 0, false, false, 3},        {W9X, 4, 20, 0, 0, 0, false, false, 0},
      {0, 10, 0, 0, WS, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor << " product "
                                    << int(c.product));
    // Clears what the previous row left. The size field stays 0 here, and FakeQuery fills it in.
    std::memset(&g_version, 0, sizeof g_version);
    g_version.dwPlatformId = c.platform;
    g_version.dwMajorVersion = c.major;
    g_version.dwMinorVersion = c.minor;
    g_version.dwBuildNumber = c.build;
    g_version.wProductType = c.product;
    g_version.wSuiteMask = c.suite;
    g_extendedFails = c.extendedFails;
    g_plainFails = c.plainFails;
    EXPECT_EQ(GetOSVersionWith(FakeQuery), c.code);
  }
}

// The platform answers 10.0 workstation unless its settings say otherwise.
TEST(OsVersion, RunningSystemIsWindows10) {
  TestDir root;
  const char* old = std::getenv("PEL_ROOT");
  // Copied because setenv may invalidate the pointer; old then only tells whether the variable was
  // set.
  std::string saved = old ? old : "";
  setenv("PEL_ROOT", root.path().c_str(), 1);
  EXPECT_EQ(GetOSVersion(), 26u);
  EXPECT_TRUE(IsWindows8OrLater());
  if (old) setenv("PEL_ROOT", saved.c_str(), 1);
  else unsetenv("PEL_ROOT");
}

}  // namespace
