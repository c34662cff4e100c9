// The Windows version every caller sees comes from the platform's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/winerror.h"
#include "platform/winsysinfo.h"
#include "root_env.h"

namespace {

// The fields a settings file can change, in the order the tables below fill them.
struct Answer {
  DWORD major, minor, build;
  BYTE productType;
  WORD servicePack;
};

// Asks through both version calls and checks that they agree on major version, build and product
// type. The minor version and service pack returned come from GetVersionExW alone.
Answer asked() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  EXPECT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)));
  RTL_OSVERSIONINFOEXW r{};
  r.dwOSVersionInfoSize = sizeof r;
  // RtlGetVersion reports through its return value, a status where success is 0, and not through a
  // BOOL and the last error.
  EXPECT_EQ(RtlGetVersion(reinterpret_cast<RTL_OSVERSIONINFOW*>(&r)), STATUS_SUCCESS);
  EXPECT_EQ(r.dwMajorVersion, v.dwMajorVersion);
  EXPECT_EQ(r.dwBuildNumber, v.dwBuildNumber);
  EXPECT_EQ(r.wProductType, v.wProductType);
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  return {v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber, v.wProductType, v.wServicePackMajor};
}

// "[System]" and comment lines after it, `lines` lines in all.
std::string notes(int lines) {
  std::string s = "[System]\n";
  for (int i = 1; i < lines; ++i) s += "; a note\n";
  return s;
}

TEST(VersionSetting, AnswersEveryVersionCall) {
  // Settings missing or unusable fall back one by one. With no usable version the answer is 10.0
  // build 19045; a version without a build gets one that goes with it, as 6.1 gives 7601. Section
  // names, keys and product types ignore case. In the repeated-section case Build stays 7000 and
  // Version 6.1, while ServicePack is 1, because the 5 stands under another section.
  struct Case {
    std::string settings;
    Answer answer;
  } cases[] = {
      {"", {10, 0, 19045, VER_NT_WORKSTATION, 0}},
      {"[System]\nVersion=6.1\n", {6, 1, 7601, VER_NT_WORKSTATION, 0}},
      {"[system]\nversion = 6.0\nProductType = Server\nServicePack=2\n", {6, 0, 6002, VER_NT_SERVER, 2}},
      {"[System]\nVersion=5.1\nBuild=2600\nServicePack=3\n", {5, 1, 2600, VER_NT_WORKSTATION, 3}},
      {"[System]\nVersion=10.0\nBuild=22631\nProductType=domaincontroller\n", {10, 0, 22631, VER_NT_DOMAIN_CONTROLLER, 0}},
      // NT 4 is offered for the callers that still tell it apart; older
      // versions and nonsense count as unset.
      {"[System]\nVersion=4.0\n", {4, 0, 1381, VER_NT_WORKSTATION, 0}},
      {"[System]\nVersion=3.51\n", {10, 0, 19045, VER_NT_WORKSTATION, 0}},
      {"[System]\nVersion=ten\nBuild=-1\nServicePack=99999\n", {10, 0, 19045, VER_NT_WORKSTATION, 0}},
      {"[Other]\nVersion=6.1\n", {10, 0, 19045, VER_NT_WORKSTATION, 0}},
      // A key's first line counts; a section seen again goes on.
      {"[System]\nBuild=7000\nVersion=6.1\n[Other]\nServicePack=5\n[SYSTEM]\nBuild=7100\nServicePack=1\n"
       "Version=6.0\n",
       {6, 1, 7000, VER_NT_WORKSTATION, 1}},
      // Windows line ends, no line end after the last line; a key past the
      // first pieces of a long file, and none past its first 10000 lines.
      {"[System]\r\nVersion=6.1\r\nBuild=7000", {6, 1, 7000, VER_NT_WORKSTATION, 0}},
      {notes(5000) + "Version=6.1\n", {6, 1, 7601, VER_NT_WORKSTATION, 0}},
      {notes(10000) + "Version=6.1\n", {10, 0, 19045, VER_NT_WORKSTATION, 0}},
  };
  for (const Case& c : cases) {
    // Shortens the trace, since the longest settings here run to ten thousand lines.
    SCOPED_TRACE(c.settings.substr(0, 60));
    // A new root for each case, with its file written before the first question, so an answer kept
    // from an earlier case would show up as a failure.
    RootEnv env;
    std::filesystem::create_directories(env.root() + "/config");
    write_file(env.root() + "/config/platform.ini", c.settings);
    Answer a = asked();
    EXPECT_EQ(a.major, c.answer.major);
    EXPECT_EQ(a.minor, c.answer.minor);
    EXPECT_EQ(a.build, c.answer.build);
    EXPECT_EQ(a.productType, c.answer.productType);
    EXPECT_EQ(a.servicePack, c.answer.servicePack);
  }
  RTL_OSVERSIONINFOW bad{};
  bad.dwOSVersionInfoSize = 100;
  EXPECT_EQ(RtlGetVersion(&bad), STATUS_INVALID_PARAMETER);
}

// The checks callers make, each against the versions that take each branch.
TEST(VersionSetting, ConditionsCompareWithTheConfiguredVersion) {
  // One question a caller might ask, with the expected answer for each of the four systems. The
  // order of metOn must match that of the settings array below.
  struct Check {
    const char* what;
    DWORD major, minor;
    WORD servicePack;
    BYTE productType;  // 0: not asked
    // Fields are compared in turn, and a larger major version settles it. "XP SP2 or later" holds
    // on Vista because 6 is above 5, although its minor version 0 and service pack 0 are smaller
    // than asked.
    bool metOn[4];     // XP SP3, Vista, 7 server, 10
  } checks[] = {
      {"Vista or later", 6, 0, 0, 0, {false, true, true, true}},
      {"7 or later", 6, 1, 0, 0, {false, false, true, true}},
      {"XP SP2 or later", 5, 1, 2, 0, {true, true, true, true}},
      {"Windows 8 or later", 6, 2, 0, 0, {false, false, false, true}},
      {"a workstation", 0, 0, 0, VER_NT_WORKSTATION, {true, true, false, true}},
  };
  // The empty last entry leaves only the section header in the file, so the default version 10.0
  // answers.
  const char* settings[4] = {"Version=5.1\nServicePack=3\n", "Version=6.0\n", "Version=6.1\nProductType=server\n",
                             ""};
  for (int s = 0; s < 4; ++s) {
    RootEnv env;
    std::filesystem::create_directories(env.root() + "/config");
    write_file(env.root() + "/config/platform.ini", std::string("[System]\n") + settings[s]);
    for (const Check& c : checks) {
      SCOPED_TRACE(std::string(c.what) + " on " + settings[s]);
      OSVERSIONINFOEXW want{};
      want.dwOSVersionInfoSize = sizeof want;
      DWORD type;
      ULONGLONG mask = 0;
      // The product type is asked for alone and by equality. The version fields stay 0, but they
      // are not named in the type and so are not compared.
      if (c.productType) {
        want.wProductType = c.productType;
        type = VER_PRODUCT_TYPE;
        mask = VerSetConditionMask(mask, VER_PRODUCT_TYPE, VER_EQUAL);
      } else {
        want.dwMajorVersion = c.major;
        want.dwMinorVersion = c.minor;
        want.wServicePackMajor = c.servicePack;
        type = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR;
        mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
        mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
        // The service pack decides only when major and minor are equal, as on XP SP3, where 3 is
        // at least 2.
        mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
      }
      EXPECT_EQ(VerifyVersionInfoW(&want, type, mask) != FALSE, c.metOn[s]);
      if (!c.metOn[s]) {
        // An unmet condition is reported as a failed call with this error, which sets it apart
        // from a call with bad arguments.
        EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);
      }
    }
  }
}

}  // namespace
