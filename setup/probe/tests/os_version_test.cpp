// Version codes, over version records and over the platform's version setting.
#include <gtest/gtest.h>

#include <filesystem>

#include "root_env.h"
#include "search/os_version.h"

namespace {

using probe::GetOSVersion;
using probe::GetPnpOSVersion;
using probe::OsVersionCodeOf;
using probe::PnpOsVersionCodeOf;

OSVERSIONINFOEXW record(DWORD platform, DWORD major, DWORD minor, DWORD build, BYTE product, WORD suite) {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwPlatformId = platform;
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  v.dwBuildNumber = build;
  v.wProductType = product;
  v.wSuiteMask = suite;
  return v;
}

constexpr DWORD k9x = probe::VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD kNt = VER_PLATFORM_WIN32_NT;
constexpr BYTE kWs = VER_NT_WORKSTATION;
constexpr BYTE kSrv = VER_NT_SERVER;
constexpr WORD kPers = probe::VER_SUITE_PERSONAL;

TEST(OsVersionCode, BothTablesOverVersionRecords) {
  struct Case {
    DWORD platform, major, minor, build;
    BYTE product;
    WORD suite;
    bool extended, wow64;
    int32_t code, pnp;
  } cases[] = {
      {k9x, 4, 0, 950, 0, 0, true, false, 1, 1},
      {k9x, 4, 10, 1998, 0, 0, true, false, 2, 2},
      // Second edition: the build number's high word.
      {k9x, 4, 10, 0x045A0000u | 2222, 0, 0, true, false, 3, 3},
      {k9x, 4, 90, 3000, 0, 0, true, false, 3, 3},
      {k9x, 4, 3, 0, 0, 0, true, false, 0, 0},
      {k9x, 5, 0, 0, 0, 0, true, false, 0, 0},
      {kNt, 3, 51, 1057, kWs, 0, true, false, 11, 11},
      {kNt, 3, 50, 0, kWs, 0, true, false, 0, 0},
      {kNt, 4, 0, 1381, kWs, 0, true, false, 12, 12},
      {kNt, 5, 0, 2195, kWs, 0, true, false, 13, 13},
      {kNt, 5, 0, 2195, kSrv, 0, true, false, 14, 14},
      {kNt, 5, 1, 2600, kWs, kPers, true, false, 15, 15},
      {kNt, 5, 1, 2600, kWs, 0, true, false, 16, 16},
      {kNt, 5, 2, 3790, kSrv, 0, true, false, 17, 17},
      {kNt, 5, 2, 3790, kWs, kPers, true, false, 15, 17},
      {kNt, 5, 2, 3790, kWs, 0, true, false, 16, 17},
      {kNt, 5, 2, 3790, kSrv, 0, true, true, 17, 103},
      {kNt, 5, 2, 3790, kWs, kPers, true, true, 15, 101},
      {kNt, 5, 2, 3790, kWs, 0, true, true, 16, 102},
      {kNt, 5, 3, 0, kWs, 0, true, false, 255, 0},
      {kNt, 6, 0, 6002, kWs, 0, true, false, 18, 107},
      {kNt, 6, 0, 6002, kSrv, 0, true, false, 19, 108},
      {kNt, 6, 1, 7601, kWs, 0, true, false, 20, 109},
      {kNt, 6, 1, 7601, kSrv, 0, true, false, 21, 110},
      {kNt, 6, 2, 9200, kWs, 0, true, false, 255, 111},
      {kNt, 6, 2, 9200, kSrv, 0, true, false, 255, 112},
      {kNt, 6, 3, 9600, kWs, 0, true, false, 255, 0},
      {kNt, 10, 0, 19045, kWs, 0, true, false, 255, 0},
      {kNt, 2, 0, 0, kWs, 0, true, false, 0, 0},
      {7, 6, 1, 7601, kWs, 0, true, false, 0, 0},
      // The short record: no product type, so never a workstation.
      {kNt, 6, 1, 7601, kWs, kPers, false, false, 21, 110},
      {kNt, 5, 1, 2600, kWs, kPers, false, false, 16, 16},
      {kNt, 5, 2, 3790, kWs, kPers, false, true, 17, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor << " product "
                                    << int(c.product) << " suite " << c.suite << " extended " << c.extended
                                    << " wow64 " << c.wow64);
    OSVERSIONINFOEXW v = record(c.platform, c.major, c.minor, c.build, c.product, c.suite);
    EXPECT_EQ(OsVersionCodeOf(v, c.extended), c.code);
    EXPECT_EQ(PnpOsVersionCodeOf(v, c.extended, c.wow64), c.pnp);
  }
}

TEST(OsVersionCode, FollowsTheVersionSetting) {
  struct Case {
    const char* settings;
    int32_t code, pnp;
  } cases[] = {
      {"", 255, 0},
      {"[System]\nVersion=6.1\n", 20, 109},
      {"[System]\nVersion=6.1\nProductType=server\n", 21, 110},
      {"[System]\nVersion=6.0\n", 18, 107},
      {"[System]\nVersion=6.2\nProductType=server\n", 255, 112},
      {"[System]\nVersion=6.3\n", 255, 0},
      {"[System]\nVersion=5.0\n", 13, 13},
      {"[System]\nVersion=5.1\n", 16, 16},
      // The plug-in ran under WOW64 on 64-bit Windows: 5.2 takes the x64 rows.
      {"[System]\nVersion=5.2\nProductType=server\n", 17, 103},
      {"[System]\nVersion=5.2\n", 16, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    RootEnv env;
    std::filesystem::create_directories(env.root() + "/config");
    write_file(env.root() + "/config/platform.ini", c.settings);
    EXPECT_EQ(GetOSVersion(), c.code);
    EXPECT_EQ(GetPnpOSVersion(), c.pnp);
  }
}

}  // namespace
