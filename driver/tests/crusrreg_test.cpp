#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "CrUsrReg.h"
#include "PRNID.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzRegdat.h"
#include "TzSecret.h"
#include "platform/winreg.h"
#include "printer_root.h"
#include "psmem.h"

namespace {

const char16_t kBase[] = u"Software\\PEL\\Wide\\";

int FakeBase(HANDLE, WCHAR* out, DWORD maxChars) {
  if (maxChars < 20) return 0;
  memcpy(out, kBase, sizeof kBase);
  return 1;
}
int FakeModel(HANDLE, WCHAR out[32]) {
  memcpy(out, u"PEL W100", 18);
  return 1;
}
WORD FakeDefault(HANDLE, WORD item, WORD* type, INT* size, void* cell) {
  static const char16_t company[] = u"Default Co";
  if (item == 4650) {
    const WCHAR* p = company;
    memcpy(cell, &p, sizeof p);
    return 0;
  }
  return 2;
}

// The per-user store of one printer, with the model's registry base.
class UserSettings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.ok());
    CRUSRREG_MODELDATA model{FakeBase, FakeModel, FakeDefault};
    CrUsrReg_SetModelData(&model);
    TzPD_InitModulePaths(nullptr, nullptr);
  }
  void TearDown() override {
    TzPD_ReleaseModulePaths();
    CrUsrReg_SetModelData(nullptr);
  }
  // `pelplat reg ARGS` under the test's root: exit status and output.
  std::pair<int, std::string> Reg(const std::string& args) {
    const std::string cmd = "PEL_ROOT='" + root.root() + "' '" PELPLAT_PROGRAM "' reg " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
  std::string KeyText() {
    BYTE id[16];
    WCHAR hex[33];
    if (!PRNID_Read(root.printer(), id)) return "";
    PRNID_ToHex(id, hex, 33);
    return "HKCU\\Software\\PEL\\Wide\\" + std::string(hex, hex + 32);
  }
  std::u16string Text(const USERSETTINGINFO& r, int offset) {
    return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(&r) + offset));
  }
  DWORD Word32(const USERSETTINGINFO& r, int offset) {
    DWORD v;
    memcpy(&v, reinterpret_cast<const BYTE*>(&r) + offset, 4);
    return v;
  }
  PrinterRoot root;
};

TEST(PrnId, HexTextAndKeyPaths) {
  BYTE id[16] = {0x01, 0xAB, 0x00, 0xFF};
  WCHAR hex[33];
  ASSERT_EQ(PRNID_ToHex(id, hex, 33), 1);
  EXPECT_EQ(std::u16string(hex), u"01AB00FF000000000000000000000000");
  ASSERT_EQ(PRNID_ToHex(id, hex, 5), 1);
  EXPECT_EQ(std::u16string(hex), u"01AB");
  EXPECT_EQ(PRNID_ToHex(id, hex, 0), 0);
  EXPECT_EQ(PRNID_ToHex(id, nullptr, 33), 0);

  WCHAR path[260];
  ASSERT_EQ(CrUsrReg_MakeKeyPath(u"Base\\", id, u"Stamps", path, 260), 1);
  EXPECT_EQ(std::u16string(path), u"Base\\01AB00FF000000000000000000000000\\Stamps");
  const std::u16string longBase(227, u'b');
  ASSERT_EQ(CrUsrReg_MakeKeyPath(longBase.c_str(), id, u"Stamps", path, 260), 1);
  EXPECT_EQ(std::u16string(path), longBase);  // the base alone
  const std::u16string base226(226, u'b');
  ASSERT_EQ(CrUsrReg_MakeKeyPath(base226.c_str(), id, u"Stamps", path, 260), 1);
  EXPECT_EQ(std::u16string(path).size(), 258u);  // no room for the sub-key
  EXPECT_EQ(CrUsrReg_MakeKeyPath(u"Base\\", id, nullptr, path, 20), 0);
}

TEST_F(UserSettings, IdentityIsMadeOnceAndKept) {
  HANDLE h = root.printer();
  BYTE a[16], b[16], c[16];
  EXPECT_EQ(PRNID_Read(h, a), 0);
  ASSERT_EQ(PRNID_Create(h, a), 1);
  ASSERT_EQ(PRNID_Create(h, b), 1);
  EXPECT_EQ(PRNID_Create(nullptr, b), 0);
  ASSERT_EQ(PRNID_Store(h, a), 1);
  memset(c, 0x5A, sizeof c);
  EXPECT_EQ(PRNID_Store(h, c), 1);  // already there: nothing written
  ASSERT_EQ(PRNID_Read(h, b), 1);
  EXPECT_EQ(0, memcmp(a, b, 16));
  auto data = pel::SpoolStore::printer_data("Plotter A")["PrinterDriverData"];
  ASSERT_EQ(data["PRNID"].bytes.size(), 16u);
  EXPECT_EQ(data["PRNID"].type, REG_BINARY);
}

TEST_F(UserSettings, MissingRecordGivesInitialValues) {
  USERSETTINGINFO r;
  memset(&r, 0x77, sizeof r);
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(root.printer(), &r), 1);
  EXPECT_EQ(Text(r, 396), u"User");  // resource string 5052
  for (int off : {704, 708, 712}) EXPECT_EQ(Word32(r, off), 1u) << off;
  EXPECT_EQ(r.sizeA, 320);
  EXPECT_EQ(r.sizeB, 536);
  EXPECT_EQ(Text(r, 462), u"");
  EXPECT_EQ(CrUsrReg_HasUserSettings(root.printer()), 0);
  // No model data: the reader fails instead of guessing a key.
  CrUsrReg_SetModelData(nullptr);
  EXPECT_EQ(CrUsrReg_GetUserSettingInfo(root.printer(), &r), 0);
}

TEST_F(UserSettings, StoredRecordsByVersion) {
  HANDLE h = root.printer();
  USERSETTINGINFO r{};
  CrUsrReg_InitUserSettingInfo(&r);
  r.version = 2;
  memcpy(reinterpret_cast<BYTE*>(&r) + 462, u"Acme", 10);
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &r, 0), 1);
  EXPECT_EQ(CrUsrReg_HasUserSettings(h), 1);
  const std::string key = KeyText();
  ASSERT_FALSE(key.empty());
  // The key holds the record and the printer's attributes as its stamp.
  auto list = Reg("list '" + key + "'");
  EXPECT_EQ(list.first, 0);
  EXPECT_NE(list.second.find("UserSettingInfo\tREG_BINARY\t02,00"), std::string::npos) << list.second;
  EXPECT_NE(list.second.find("\n\tREG_BINARY\t"), std::string::npos) << list.second;

  USERSETTINGINFO out{};
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(h, &out), 1);
  EXPECT_EQ(Text(out, 462), u"Acme");

  // Version 3 is not taken.
  r.version = 3;
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &r, 0), 1);
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(h, &out), 1);
  EXPECT_EQ(Text(out, 462), u"");
  EXPECT_EQ(Text(out, 396), u"User");

  // Version 1 without a secret text comes through whole.
  r.version = 1;
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &r, 0), 1);
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(h, &out), 1);
  EXPECT_EQ(Text(out, 462), u"Acme");

  // Version 1 has its secret text encoded on the way in.
  std::filesystem::create_directories(root.root() + "/config");
  const std::string keys = root.root() + "/config/secrets.ini";
  chmod((root.root() + "/config").c_str(), 0700);
  std::ofstream(keys) << "[keys]\nDataKey=" << std::string(64, '1') << "\nNonce=" << std::string(24, '2')
                      << "\nLegacyKey=5a3c0f99\nKeyId0=" << std::string(64, '3') << "\nKeyId1=" << std::string(64, '4')
                      << "\nPublicBlob=" << std::string(566, '5') << "\n";
  chmod(keys.c_str(), 0600);
  tzLib_SetBlobCodec(FALSE);
  r.version = 1;
  memcpy(reinterpret_cast<BYTE*>(&r) + 554, u"1234", 10);
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &r, 0), 1);
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(h, &out), 1);
  EXPECT_EQ(out.version, 1);
  EXPECT_EQ(Text(out, 462), u"Acme");
  const std::u16string stored = Text(out, 554);
  EXPECT_NE(stored, u"1234");
  WCHAR* plain = nullptr;
  ASSERT_EQ(tzLib_ConvertSecretText(0, stored.c_str(), &plain), 1);
  EXPECT_EQ(std::u16string(plain), u"1234");
  psmem_memfree(plain, __FILE__, __LINE__);

  // A stored value larger than the caller's buffer counts as missing.
  BYTE small[8];
  DWORD size = sizeof small, type = 0;
  EXPECT_EQ(CrUsrReg_QueryValue(h, small, &size, &type, nullptr, u"UserSettingInfo"), 1);
  size = sizeof out;
  EXPECT_EQ(CrUsrReg_QueryValue(h, &out, &size, &type, nullptr, u"UserSettingInfo"), 0);
  EXPECT_EQ(size, 932u);
  EXPECT_EQ(type, REG_BINARY);
}

TEST_F(UserSettings, SaveModesKeepTheStoredSections) {
  HANDLE h = root.printer();
  USERSETTINGINFO stored{};
  stored.version = 2;
  CrUsrReg_InitUserSettingInfo(&stored);
  memset(stored.sectionA, 0xA1, sizeof stored.sectionA);
  memcpy(reinterpret_cast<BYTE*>(&stored) + 462, u"Stored", 14);
  memcpy(reinterpret_cast<BYTE*>(&stored) + 718, u"Kept", 10);
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &stored, 0), 1);

  USERSETTINGINFO given{};
  given.version = 2;
  CrUsrReg_InitUserSettingInfo(&given);
  memset(given.sectionA, 0xB2, sizeof given.sectionA);
  memcpy(reinterpret_cast<BYTE*>(&given) + 462, u"Given", 12);
  USERSETTINGINFO mode2 = given;
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &mode2, 2), 1);
  USERSETTINGINFO out{};
  DWORD size = sizeof out;
  ASSERT_EQ(CrUsrReg_QueryValue(h, &out, &size, nullptr, nullptr, u"UserSettingInfo"), 0);
  EXPECT_EQ(0, memcmp(out.sectionB, stored.sectionB, sizeof out.sectionB));  // bytes 396-931
  EXPECT_EQ(out.sectionA[0], 0xB2);

  // Mode 1 keeps section A and items 4664-4666 of what is stored now.
  USERSETTINGINFO mode1 = given;
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(h, &mode1, 1), 1);
  size = sizeof out;
  ASSERT_EQ(CrUsrReg_QueryValue(h, &out, &size, nullptr, nullptr, u"UserSettingInfo"), 0);
  EXPECT_EQ(out.sectionA[0], 0xB2);
  EXPECT_EQ(Text(out, 462), u"Given");
  EXPECT_EQ(Text(out, 718), u"Kept");
  EXPECT_EQ(CrUsrReg_SaveUserSettingInfo(h, &mode1, 3), 0);
}

TEST_F(UserSettings, BuildAndApplyThroughPrinterData) {
  PRINTERDATA pd{};
  const WCHAR* company = u"Acme";
  ASSERT_EQ(TzDM_SetItem(4650, nullptr, &pd, 6, 66, &company), DMITEM_OK);
  DWORD three = 3;
  ASSERT_EQ(TzDM_SetItem(4661, nullptr, &pd, 1, 4, &three), DMITEM_OK);
  USERSETTINGINFO r;
  ASSERT_EQ(CrUsrReg_BuildUserSettingInfo(root.printer(), &pd, &r), 1);
  EXPECT_EQ(r.version, 2);
  EXPECT_EQ(std::u16string(r.modelName), u"PEL W100");
  EXPECT_EQ(Text(r, 462), u"Acme");
  EXPECT_EQ(Word32(r, 708), 3u);
  EXPECT_EQ(r.sizeA, 0);

  PRINTERDATA back{};
  ASSERT_EQ(CrUsrReg_ApplyUserSettingInfo(&back, &r), 1);
  EXPECT_EQ(CdmDdm_GetItemInt(nullptr, &back, 4661), 3);
  USERSETTINGINFO defaults{};
  ASSERT_EQ(CrUsrReg_DefaultsFromDataFile(root.printer(), &defaults), 1);
  EXPECT_EQ(Text(defaults, 462), u"Default Co");
}

TEST_F(UserSettings, OrphanPurgeDeletesOnlyLocalStampedKeys) {
  const DWORD local = PRINTER_ATTRIBUTE_LOCAL, remote = 0, one = 1;
  struct Key {
    const char16_t* path;
    const DWORD* stamp;
  } keys[] = {{u"Software\\PEL\\Wide\\AAAA", &local},
              {u"Software\\PEL\\Wide\\AAAA\\Stamps", nullptr},
              {u"Software\\PEL\\Wide\\BBBB", &remote},
              {u"Software\\PEL\\Wide\\CCCC", nullptr}};
  for (const Key& k : keys) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, k.path, &key), ERROR_SUCCESS);
    const BYTE* data = reinterpret_cast<const BYTE*>(k.stamp ? k.stamp : &one);
    ASSERT_EQ(RegSetValueExW(key, k.stamp ? u"" : u"x", 0, k.stamp ? REG_BINARY : REG_DWORD, data, 4), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The first write for a printer creates its key and purges the orphans.
  const DWORD v = 5;
  ASSERT_EQ(CrUsrReg_SetValue(root.printer(), &v, 4, REG_DWORD, nullptr, u"N_DevSize"), 1);
  const std::string own = KeyText().substr(std::string("HKCU\\Software\\PEL\\Wide\\").size());
  auto list = Reg("list 'HKCU\\Software\\PEL\\Wide'");
  EXPECT_EQ(list.second, "BBBB\\\nCCCC\\\n" + own + "\\\n");
  EXPECT_EQ(Reg("get '" + KeyText() + "' N_DevSize").second, "5\n");
  // A printer's own key goes with it when it is stamped local.
  auto* info = static_cast<PRINTER_INFO_4W*>(tzRegdat_GetPrinterInfo(root.printer(), 4));
  ASSERT_NE(info, nullptr);
  const bool isLocal = info->Attributes & PRINTER_ATTRIBUTE_LOCAL;
  tzRegdat_FreeBuffer(info);
  EXPECT_EQ(CrUsrReg_PurgeKeys(root.printer(), kBase), isLocal ? 1 : 0);
}

TEST(CrUsrRegText, Conversions) {
  TestRoot root;
  WCHAR out[8];
  CrUsrReg_CopyWideBounded(out, u"abcdefghij", 4);
  EXPECT_EQ(std::u16string(out), u"abc");
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(CrUsrReg_MultiByteToWide(0, out, "abc", 8), 3);
  EXPECT_EQ(std::u16string(out), u"abc");
  EXPECT_EQ(CrUsrReg_MultiByteToWide(0, nullptr, "abcd", 0), 4);
  ASSERT_GT(CrUsrReg_AnsiToWide(out, "hello world", 6), 0);
  EXPECT_EQ(std::u16string(out), u"hello");
  int bytes = 0;
  EXPECT_EQ(CrUsrReg_AnsiToWideBytes(out, sizeof out, &bytes, "ab", 2), 4);
  EXPECT_EQ(bytes, 4);
}

}  // namespace
