/*
 * Writes profile strings and reads them back, with section and key names often in another case, to
 * pin down the two stores behind the calls. The windows, devices and PrinterPorts sections are
 * mapped to the registry, while Ports ends up in WIN.INI below the root. Each test has its own
 * RootEnv.
 */
#include "platform/winiprofile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/regtypes.h"
#include "platform/winreg.h"
#include "root_env.h"

namespace {

std::u16string get(const char16_t* section, const char16_t* key) {
  WCHAR out[128];
  DWORD n = GetProfileStringW(section, key, u"<none>", out, 128);
  return std::u16string(out, n);
}

TEST(WinIni, MappedSectionsLiveInTheUsersHive) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  ASSERT_TRUE(WriteProfileStringW(u"windows", u"device", u"Wide,winspool,FILE:"));
  ASSERT_TRUE(WriteProfileStringW(u"Devices", u"Wide", u"winspool,FILE:"));
  ASSERT_TRUE(WriteProfileStringW(u"PrinterPorts", u"Wide", u"winspool,FILE:,15,45"));
  EXPECT_EQ(get(u"WINDOWS", u"Device"), u"Wide,winspool,FILE:");
  EXPECT_EQ(get(u"windows", u"other"), u"<none>");
  // Where Windows keeps them, so registry readers see the default printer.
  WCHAR value[64];
  // The size goes in as the buffer's capacity in bytes, not characters.
  DWORD bytes = sizeof value, type = 0;
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0, KEY_READ,
                          &h),
            ERROR_SUCCESS);
  ASSERT_EQ(RegQueryValueExW(h, u"Device", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(value), u"Wide,winspool,FILE:");

  ASSERT_TRUE(WriteProfileStringW(u"devices", u"Second", u"winspool,LPT1:"));
  WCHAR list[64];
  DWORD n = GetProfileStringW(u"devices", nullptr, u"", list, 64);
  // A null key lists the key names, each ended by a NUL: 5 characters for Wide and 7 for Second
  // make 12. The explicit length keeps the inner NUL.
  EXPECT_EQ(std::u16string(list, n), std::u16string(u"Wide\0Second\0", 12));
  ASSERT_TRUE(WriteProfileStringW(u"devices", u"Wide", nullptr));
  EXPECT_EQ(get(u"devices", u"Wide"), u"<none>");
  // A null value removed one key above; a null key removes the whole section, with Second still in
  // it.
  ASSERT_TRUE(WriteProfileStringW(u"devices", nullptr, nullptr));
  EXPECT_EQ(get(u"devices", u"Second"), u"<none>");
}

TEST(WinIni, OtherSectionsAreTheFile) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  std::filesystem::create_directories(env.root());
  ASSERT_TRUE(WriteProfileStringW(u"Ports", u"FILE:", u""));
  EXPECT_NE(read_file(env.root() + "/WIN.INI").find("[Ports]"), std::string::npos);
  EXPECT_EQ(get(u"ports", u"file:"), u"");
}

}  // namespace
