// Registry values and ANSI texts as the installer core writes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core_test_util.h"
#include "platform/regtypes.h"
#include "root_env.h"
#include "system/ansi_text.h"
#include "system/registry_values.h"
#include "system/windows_version.h"

namespace {

using namespace setupcore;

// Writes go through the core's helpers and are read back with the plain registry calls, so the
// stored type and byte count are checked as well as the value.
TEST(CoreSystemHelpers, RegistryValuesLandAsWritten) {
  RootEnv env;
  const std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_1";
  ASSERT_TRUE(WriteRegistryDword(HKEY_LOCAL_MACHINE, key, u"PortNumber", 515));
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, key, u"Queue", u"lp"));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k), 0);
  DWORD type = 0, number = 0, size = sizeof number;
  ASSERT_EQ(RegQueryValueExW(k, u"PortNumber", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 515u);
  char16_t text[16] = {};
  // RegQueryValueExW takes the buffer's size in this variable and leaves the stored size there.
  // After the DWORD it holds 4, too little for the 6 bytes of "lp" (three UTF-16 units with the
  // null), so it must be set again.
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(k, u"Queue", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u);  // with the terminating null
  EXPECT_EQ(std::u16string(text), u"lp");
  RegCloseKey(k);
}

TEST(CoreSystemHelpers, AnsiTexts) {
  RootEnv env;
  // The expected byte E9 for U+00E9 holds under code page 1252, so the test fixes the page instead
  // of taking the machine's.
  coretest::writeFile(env.root() + "/config/platform.ini", "[CodePage]\nANSI=1252\n");
  struct Case {
    std::u16string text;
    std::string want;
  } cases[] = {{u"public", "public"}, {u"", ""}, {u"caf\u00e9", "caf\xe9"}};
  for (const Case& c : cases) {
    // The old content must be replaced even by an empty text, where a helper that appends or
    // returns early would leave "stale".
    std::string out = "stale";
    ASSERT_TRUE(ToAnsi(&out, c.text));
    EXPECT_EQ(out, c.want);
  }
}

}  // namespace

namespace {

// kernel32's answer, asked by name, follows the machine as `uname -m` names it.
TEST(CoreSystemHelpers, Wow64FollowsTheMachine) {
  FILE* pipe = popen("uname -m", "r");
  ASSERT_NE(pipe, nullptr);
  char machine[64] = {};
  ASSERT_NE(fgets(machine, sizeof machine, pipe), nullptr);
  pclose(pipe);
  const std::string name(machine, strcspn(machine, "\n"));
  // Names such as x86_64 and aarch64 contain "64"; s390x is 64-bit without saying so. It matches
  // only because the newline kept by fgets was cut off above.
  const bool is64 = name.find("64") != std::string::npos || name == "s390x";
  EXPECT_EQ(setupcore::IsWow64(), is64) << name;
  EXPECT_EQ(setupcore::GetEnvironmentCode(), is64 ? 6 : 3);
}

}  // namespace
