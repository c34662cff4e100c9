/*
 * Checks the registry helpers with values that are written, read back, looked up and deleted under
 * a user key, then with printer names that are turned into keys and ids. Both tests build a
 * RootEnv first and stop when it is not ok. Later steps rest on what earlier ones wrote, so their
 * order matters. The second test seeds two printers and runs three open functions over them from
 * one table.
 */
#include <gtest/gtest.h>

#include <string>

#include "lu/registry.h"
#include "lu_test.h"
#include "platform/regtypes.h"

namespace {

TEST(Registry, ValuesAndDeletion) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\LuTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // An empty subkey writes into the given key, which stays open.
  ASSERT_TRUE(TzLu_SetRegString(key, u"", u"Name", u"value"));
  ASSERT_TRUE(TzLu_SetRegDword(key, u"", u"Count", 7));
  EXPECT_TRUE(TzLu_IsExistRegValue(HKEY_CURRENT_USER, u"Software\\LuTest", u"NAME"));
  EXPECT_FALSE(TzLu_IsExistRegValue(HKEY_CURRENT_USER, u"Software\\LuTest", u"Other"));
  RegCloseKey(key);

  WCHAR text[16];
  // The size is in bytes, not characters: sizeof text is 32, and "value" with its terminator takes
  // 12.
  ASSERT_TRUE(TzLu_GetRegString(HKEY_CURRENT_USER, u"Software\\LuTest", u"Name", text, sizeof text));
  EXPECT_EQ(n(text), "value");
  DWORD count = 0;
  ASSERT_TRUE(TzLu_GetRegDword(HKEY_CURRENT_USER, u"Software\\LuTest", u"Count", &count));
  EXPECT_EQ(count, 7u);
  // A value that fills the buffer without a terminator is refused, and the
  // buffer still ends in one.
  const BYTE raw[8] = {'a', 0, 'b', 0, 'c', 0, 'd', 0};
  ASSERT_TRUE(TzLu_SetRegData(HKEY_CURRENT_USER, u"Software\\LuTest", u"Raw", raw, 8));
  // The x's show that the call itself writes the zero. raw holds four UTF-16 units in 8 bytes,
  // which fill this array; five below has 10 bytes, so the terminator fits.
  WCHAR four[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_FALSE(TzLu_GetRegString(HKEY_CURRENT_USER, u"Software\\LuTest", u"Raw", four, sizeof four));
  EXPECT_EQ(four[3], 0);
  WCHAR five[5];
  EXPECT_TRUE(TzLu_GetRegString(HKEY_CURRENT_USER, u"Software\\LuTest", u"Raw", five, sizeof five));
  EXPECT_EQ(n(five), "abcd");

  // Names match without regard to case, and deleting a value that is already gone still answers
  // true.
  EXPECT_TRUE(TzLu_DelRegValue(HKEY_CURRENT_USER, u"Software\\LuTest", u"count"));
  EXPECT_FALSE(TzLu_IsExistRegValue(HKEY_CURRENT_USER, u"Software\\LuTest", u"Count"));
  EXPECT_TRUE(TzLu_DelRegValue(HKEY_CURRENT_USER, u"Software\\LuTest", u"Count"));

  // Two branches of different depth, so the deletion of their common parent has to take a whole
  // tree.
  ASSERT_TRUE(TzLu_SetRegDword(HKEY_CURRENT_USER, u"Software\\LuTest\\a\\b\\c", u"v", 1));
  ASSERT_TRUE(TzLu_SetRegDword(HKEY_CURRENT_USER, u"Software\\LuTest\\a\\b2", u"v", 1));
  EXPECT_TRUE(TzLu_DelRegKey(HKEY_CURRENT_USER, u"Software\\LuTest\\a"));
  EXPECT_FALSE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, u"Software\\LuTest\\a"));
  EXPECT_TRUE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, u"Software\\LuTest"));
  EXPECT_TRUE(TzLu_DelRegKey(HKEY_CURRENT_USER, u"Software\\LuTest\\a"));
  EXPECT_FALSE(TzLu_IsExistReg(HKEY_CURRENT_USER, u""));
  EXPECT_FALSE(TzLu_IsExistReg(nullptr, u"Software"));
}

TEST(Registry, PrinterKeysAndPrnID) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  const std::u16string printers = TZLU_REG_PRINTERS;
  // A connection name is keyed with commas for its backslashes.
  const BYTE id[2] = {0x0A, 0xFF};
  ASSERT_TRUE(TzLu_SetRegData(HKEY_LOCAL_MACHINE, (printers + u"\\,,srv,Wide\\PrinterDriverData").c_str(), u"PrnID",
                              id, 2));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, (printers + u"\\Local\\PrinterDriverData").c_str(),
                                u"UserEntrySubPath", u"Software\\Corvane\\Print Driver Data\\Local"));
  HKEY key = nullptr;
  ASSERT_TRUE(TzLu_OpenRegPrinter(u"\\\\srv\\Wide", &key));
  RegCloseKey(key);
  // key still holds the closed handle's value here, so the null check proves that a refused call
  // clears it.
  EXPECT_FALSE(TzLu_OpenRegPrinter(u"", &key));
  EXPECT_EQ(key, nullptr);
  WCHAR text[TZLU_MAX_PATH];
  ASSERT_TRUE(TzLu_GetPrnID(u"\\\\srv\\Wide", text));
  EXPECT_EQ(n(text), "0AFF");
  // A missing id is a success with an empty text, both for a printer without PrnID and for one
  // without a key.
  ASSERT_TRUE(TzLu_GetPrnID(u"Local", text));
  EXPECT_EQ(n(text), "");
  ASSERT_TRUE(TzLu_GetPrnID(u"Nobody", text));
  EXPECT_EQ(n(text), "");

  struct Row {
    int (*open)(const WCHAR*, HKEY*, int);
    const char16_t* printer;
    int flag;
    const char16_t* key;
  } rows[] = {
      {TzLu_OpenRegPrnID, u"\\\\srv\\Wide", 0, u"Software\\Corvane\\Printer Driver Data\\0AFF"},
      {TzLu_OpenRegPrnID, u"\\\\srv\\Wide", 1, u"Software\\Ostrel\\Printer Driver Data\\0AFF"},
      {TzLu_OpenRegPrnID_Zelfax, u"\\\\srv\\Wide", 0, u"Software\\Corvane\\Print Driver Data\\0AFF"},
      {TzLu_OpenRegPrnID_Zelfax, u"\\\\srv\\Wide", 1, u"Software\\Ostrel\\Print Driver Data\\0AFF"},
      {TzLu_OpenRegPrnID_iVqr, u"Local", 0, u"Software\\Corvane\\Print Driver Data\\Local"},
  };
  // Nothing above writes these user keys, so finding them afterwards shows that opening creates
  // them.
  for (const Row& r : rows) {
    HKEY k = nullptr;
    EXPECT_TRUE(r.open(r.printer, &k, r.flag)) << n(r.key);
    if (k) RegCloseKey(k);
    EXPECT_TRUE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, r.key)) << n(r.key);
  }
  // Without a PrnID this function fails, while the last row opens the path stored as Local's
  // UserEntrySubPath.
  HKEY none = nullptr;
  EXPECT_FALSE(TzLu_OpenRegPrnID(u"Local", &none, 0));
}

}  // namespace
