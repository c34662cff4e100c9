/*
 * Tests how a user's printer settings travel between printer data, a 932-byte record and a
 * per-user registry key. The key path is a base, the printer's 16-byte identity as hex, and
 * subkeys; the first save creates the identity, so the tests save before they read it back or
 * build paths from it. Reads fall back to initial values when the stored record is absent or
 * unusable. The tests address record fields by byte offset, so the numbers here pin the record's
 * layout. Each settings test builds its own fixture printer and checks that it is ready before
 * using its handle.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "TzDmItem.h"
#include "PrnId.h"
#include "TzPD.h"
#include "TzSecret.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// The offset counts bytes, not words. Copying with memcpy keeps the read valid at any alignment.
WORD Get16(const USERSETTINGINFO& r, size_t at) {
  WORD v;
  std::memcpy(&v, r.bytes + at, 2);
  return v;
}
DWORD Get32(const USERSETTINGINFO& r, size_t at) {
  DWORD v;
  std::memcpy(&v, r.bytes + at, 4);
  return v;
}
// Reads up to the first zero character, so the field must be terminated inside the record.
std::u16string Text(const USERSETTINGINFO& r, size_t at) {
  return std::u16string(reinterpret_cast<const char16_t*>(r.bytes + at));
}

// A printer of the 7905 model with a resource module that has string 5052.
class UserPrinter : public DddFixture {
 public:
  // Each temporary stream closes at the end of its statement, so both resource files are complete
  // on disk before the module is loaded. The printer is created last, when the module paths are
  // already set up.
  UserPrinter() : DddFixture("7905") {
    std::ofstream(dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    std::ofstream(dir() + "/pelres.res") << "5052\tGuest user\n";
    const std::u16string self = wide(dir() + "/pelrender.dll");
    module_ = LoadLibraryExW(self.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(module_, self.c_str());
    printer_ = std::make_unique<FixturePrinter>(*this, "PW7905.DDD", "User printer");
  }
  // Members are destroyed only after this body has run, so the explicit reset is what closes the
  // printer while the module paths and the module still exist.
  ~UserPrinter() {
    printer_.reset();
    TzPD_ReleaseModulePaths();
    if (module_) FreeLibrary(module_);
  }
  HANDLE handle() const { return printer_->handle(); }
  // A constructor cannot return a failure, so tests assert this before they touch the handle.
  // Printer creation always assigns the pointer, which makes the dereference valid even when setup
  // failed.
  bool ready() const { return ok() && module_ && printer_->ok(); }

 private:
  HMODULE module_ = nullptr;
  std::unique_ptr<FixturePrinter> printer_;
};

TEST(PrnId, HexAndStore) {
  const BYTE id[16] = {0x01, 0xAB, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF};
  // Two digits for each of the 16 bytes plus the terminator make 33 characters.
  WCHAR hex[33];
  ASSERT_EQ(PRNID_ToHex(id, hex, 33), 1);
  EXPECT_EQ(std::u16string(hex), u"01AB02030405060708090A0B0C0D0EFF");
  // Five cells hold four digits and the terminator, so the text stops after two whole bytes, 01
  // and AB, and the call still returns 1. With no room even for a terminator it returns 0.
  WCHAR shortHex[5];
  ASSERT_EQ(PRNID_ToHex(id, shortHex, 5), 1);
  EXPECT_EQ(std::u16string(shortHex), u"01AB");
  EXPECT_EQ(PRNID_ToHex(id, hex, 0), 0);
  WCHAR path[260];
  ASSERT_EQ(CrUsrReg_MakeKeyPath(u"Software\\PEL\\", id, u"Stamps", path, 260), 1);
  EXPECT_EQ(std::u16string(path), u"Software\\PEL\\01AB02030405060708090A0B0C0D0EFF\\Stamps");
  // 227 characters, 32 digits, a backslash, the six of Stamps and a terminator need 267 cells,
  // more than the 260 given. The result is then the base alone, with neither identity nor subkey,
  // and the return value is still 1.
  const std::u16string longBase(227, u'b');
  ASSERT_EQ(CrUsrReg_MakeKeyPath(longBase.c_str(), id, u"Stamps", path, 260), 1);
  EXPECT_EQ(std::u16string(path), longBase);
}

TEST(CrUsrReg, EdgeCases) {
  UserPrinter p;
  ASSERT_TRUE(p.ready());
  BYTE id[16] = {}, again[16] = {};
  EXPECT_EQ(PRNID_Read(p.handle(), id), 0);
  // First read: no key yet, the initial values.
  USERSETTINGINFO r{};
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(p.handle(), &r), 1);
  EXPECT_EQ(Text(r, 396), u"Guest user");
  EXPECT_EQ(Get32(r, 704) + Get32(r, 708) + Get32(r, 712), 3u);
  // The word at 72 is the length of the section that follows it: 74 + 320 = 394. The word at 394
  // does the same for the second section: 396 + 536 = 932, the end of the record.
  EXPECT_EQ(Get16(r, 72), 320);
  EXPECT_EQ(Get16(r, 394), 536);
  EXPECT_EQ(CrUsrReg_HasUserSettings(p.handle()), 0);
  // The first write makes and stores the identity, and stamps the key.

  r.bytes[0] = 2;
  // Eleven characters and the terminator, two bytes each, make 24 bytes. The fill on the next line
  // covers exactly the first section, bytes 74 to 393.
  std::memcpy(r.bytes + 396, u"Stored name", 24);
  std::memset(r.bytes + 74, 0x5A, 320);
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &r, 0), 1);
  EXPECT_EQ(CrUsrReg_HasUserSettings(p.handle()), 1);
  ASSERT_EQ(PRNID_Read(p.handle(), id), 1);
  // The buffer passed here is all zeros, unlike a stored identity that was overwritten by it would
  // show. Reading back the first identity proves that a second store leaves it alone, although it
  // returns 1 as well.
  EXPECT_EQ(PRNID_Store(p.handle(), again), 1);  // already there: nothing written
  ASSERT_EQ(PRNID_Read(p.handle(), again), 1);
  EXPECT_EQ(std::memcmp(id, again, 16), 0);
  WCHAR path[260];
  ASSERT_EQ(CrUsrReg_GetStampsKeyPath(p.handle(), path, 260, 1), 1);
  WCHAR hex[33];
  PRNID_ToHex(id, hex, 33);
  EXPECT_EQ(std::u16string(path), u"Software\\PEL\\Wide 7905\\" + std::u16string(hex) + u"\\Stamps\\Others");
  HKEY key = nullptr;
  const std::u16string own = u"Software\\PEL\\Wide 7905\\" + std::u16string(hex);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD stamp = 0, type = 0, size = 4;
  // A null value name reads the key's default value, which is where the stamp lives.
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&stamp), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  RegCloseKey(key);
  // Mode 2 keeps the stored section B.
  USERSETTINGINFO next = r;
  std::memcpy(next.bytes + 396, u"New name", 18);
  std::memset(next.bytes + 74, 0x11, 320);
  // The two sections differ from the stored ones, so the read shows which came from where: the
  // first section is the new 0x11 fill, while bytes 396 to 931 are still those of the first save.
  // Mode 3 is refused.
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &next, 2), 1);
  USERSETTINGINFO read{};
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(p.handle(), &read), 1);
  EXPECT_EQ(std::memcmp(read.bytes + 396, r.bytes + 396, 932 - 396), 0);
  EXPECT_EQ(read.bytes[74], 0x11);
  EXPECT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &next, 3), 0);
  // A stored record of version 3 is not taken.
  USERSETTINGINFO v3 = r;
  v3.bytes[0] = 3;
  // Saving does not check the version; reading does. The read still returns 1, but with the
  // initial name in place of the stored one.
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &v3, 0), 1);
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(p.handle(), &read), 1);
  EXPECT_EQ(Text(read, 396), u"Guest user");
  // A stored value larger than the caller's buffer counts as missing.
  BYTE small[16];
  // The size is both input and output, and the earlier stamp query has used it, so it is set
  // again. The stored record needs 932 bytes and only 16 are offered.
  size = sizeof small;
  EXPECT_EQ(CrUsrReg_QueryValue(p.handle(), small, &size, &type, nullptr, u"UserSettingInfo"), 1);
}

TEST(CrUsrReg, OrphanKeysByStamp) {
  UserPrinter p;
  ASSERT_TRUE(p.ready());
  USERSETTINGINFO r{};
  CrUsrReg_InitUserSettingInfo(&r);
  r.bytes[0] = 2;
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &r, 0), 1);
  const std::u16string base = u"Software\\PEL\\Wide 7905\\";
  struct {
    const char16_t* name;
    bool stamped;
    DWORD stamp;
    bool survives;
  } rows[] = {{u"00000000000000000000000000000001", true, 0x40, false},
              {u"00000000000000000000000000000002", true, 0x00, true},
              {u"00000000000000000000000000000003", false, 0, true}};
  for (auto& r : rows) {
    HKEY key = nullptr;
    // Creating the Stamps subkey also creates its parent, so the purge meets a key that has a
    // child. The parent is then opened separately, because the stamp belongs to it.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + r.name + u"\\Stamps").c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (base + r.name).c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    if (r.stamped) RegSetValueExW(key, nullptr, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&r.stamp), 4);
    RegCloseKey(key);
  }
  EXPECT_EQ(CrUsrReg_PurgeKeys(nullptr, nullptr), 0);  // no printer: nothing to name
  EXPECT_EQ(CrUsrReg_PurgeOrphanKeys(base.c_str()), 1);
  for (auto& r : rows) {
    // Starts as null so that a failed open leaves nothing to close.
    HKEY key = nullptr;
    const bool there = RegOpenKeyExW(HKEY_CURRENT_USER, (base + r.name).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (key) RegCloseKey(key);
    EXPECT_EQ(there, r.survives) << std::string(r.name, r.name + 32).size();
  }
  EXPECT_EQ(CrUsrReg_HasUserSettings(p.handle()), 1);  // the live printer's key stays
}

// The user's fields go from printer data into a record and back.
TEST(CrUsrReg, BuildAndApply) {
  UserPrinter p;
  ASSERT_TRUE(p.ready());
  WORD st = 0;
  CDDDFINFO* data = CdddFInf_OpenPath(p.wide(p.mainPath()).c_str(), &st);
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"P");
  // The defaults have been written into the two buffers, so the data file can be closed before
  // they are used.
  CdddFInf_Close(data);
  const WCHAR* name = u"Alice";
  // The size is in bytes: five characters and a terminator make 12. The value is passed as the
  // address of the string pointer, not the pointer itself.
  ASSERT_EQ(TzDM_SetItem(4638, nullptr, pd.data(), 6, 12, &name), DMITEM_OK);
  ASSERT_EQ(CdmDdm_SetItemTyped(nullptr, pd.data(), 4661, 1, 5), DMITEM_OK);
  USERSETTINGINFO r{};
  ASSERT_EQ(CrUsrReg_BuildUserSettingInfo(p.handle(), pd.data(), &r), 1);
  EXPECT_EQ(Get16(r, 0), 2);
  EXPECT_EQ(Get16(r, 6), 7905);
  EXPECT_EQ(Get16(r, 4), 27024);
  EXPECT_EQ(Text(r, 8), u"PEL Wide 7905");
  EXPECT_EQ(Text(r, 396), u"Alice");
  EXPECT_EQ(Get32(r, 708), 5u);
  // Both words are unsigned, so a zero sum means each is zero. A record built from printer data
  // carries no section lengths, unlike the initial one.
  EXPECT_EQ(Get16(r, 72) + Get16(r, 394), 0);
  // Starts zeroed, so whatever the second build finds in it came from the apply call. That is why
  // the model word at offset 6 reads 0 below.
  std::vector<BYTE> back(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CrUsrReg_ApplyUserSettingInfo(back.data(), &r), 1);
  USERSETTINGINFO again{};
  ASSERT_EQ(CrUsrReg_BuildUserSettingInfo(p.handle(), back.data(), &again), 1);
  EXPECT_EQ(std::memcmp(again.bytes + 396, r.bytes + 396, 932 - 396), 0);
  EXPECT_EQ(Get16(again, 6), 0);  // the head items are not applied
}

}  // namespace

namespace {

// What `pelplat reg get` shows of a value of the test root.
std::string PelplatGet(const std::u16string& key, const char* name) {
  std::string k;
  pel::utf16_to_utf8(key, k);
  // Single quotes keep the shell from interpreting the backslashes in the key. Error output is
  // merged in, so a failed command shows up in the returned text.
  const std::string cmd = std::string(PEL_PELPLAT) + " reg get 'HKCU\\" + k + "' " + name + " 2>&1";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

TEST(CrUsrReg, VersionOneRecordAndTheRegistry) {
  UserPrinter p;
  ASSERT_TRUE(p.ready());
  std::filesystem::create_directories(p.root() + "/config");
  const std::string secrets = p.root() + "/config/secrets.ini";
  // The legacy scramble needs only its key; the others must be present.
  std::ofstream(secrets) << "[keys]\nDataKey=" << std::string(64, '1') << "\nNonce=" << std::string(24, '2')
                         << "\nLegacyKey=5a3c0f99\nKeyId0=" << std::string(64, '3') << "\nKeyId1=" << std::string(64, '4')
                         << "\nPublicBlob=" << std::string(566, '5') << "\n";
  chmod(secrets.c_str(), 0600);
  const BOOL blob = tzLib_IsBlobCodecOn();
  // The codec switch outlives this test's objects, so its earlier state is kept and put back at
  // the end.
  tzLib_SetBlobCodec(FALSE);
  // A version-1 record keeps its passcode (item 4653) in the clear.
  USERSETTINGINFO v1{};
  CrUsrReg_InitUserSettingInfo(&v1);
  v1.bytes[0] = 1;
  v1.bytes[1] = 0;
  // The field spans 82 bytes, 554 to 635: room for 40 characters and a terminator. Clearing it
  // first supplies the terminator, since the copy below takes only the 18 bytes of the nine
  // characters.
  std::memset(v1.bytes + 554, 0, 82);
  std::memcpy(v1.bytes + 554, u"hold-1234", 18);
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &v1, 0), 1);
  BYTE id[16];
  ASSERT_EQ(PRNID_Read(p.handle(), id), 1);
  WCHAR hex[33];
  PRNID_ToHex(id, hex, 33);
  const std::u16string own = u"Software\\PEL\\Wide 7905\\" + std::u16string(hex);
  // The stored value as another program reads it: the record as written.
  const std::string shown = PelplatGet(own, "UserSettingInfo");
  ASSERT_EQ(shown.size(), 932u * 3) << shown;  // "xx," per byte, a newline last
  EXPECT_EQ(shown.substr(0, 6), "01,00,");
  EXPECT_EQ(shown.substr(554 * 3, 12), "68,00,6f,00,") << "the clear text as stored";
  // Reading upgrades it: the passcode comes back encoded and decodes again.
  USERSETTINGINFO read{};
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(p.handle(), &read), 1);
  EXPECT_EQ(Get16(read, 0), 1);
  const std::u16string encoded = Text(read, 554);
  EXPECT_NE(encoded, u"hold-1234");
  WCHAR* plain = nullptr;
  ASSERT_EQ(tzLib_ConvertSecretText(0, encoded.c_str(), &plain), 1);
  EXPECT_EQ(std::u16string(plain), u"hold-1234");
  // The decoded text is allocated by the conversion and belongs to the caller.
  psmem_memfree(plain, __FILE__, __LINE__);
  EXPECT_EQ(std::memcmp(read.bytes + 636, v1.bytes + 636, sizeof v1.bytes - 636), 0);
  // A passcode whose encoding outgrows its field: the upgrade fails and the
  // initial values stand, the clear passcode among them emptied.
  std::u16string longest(40, u'x');
  std::memcpy(v1.bytes + 396, u"Stored name", 24);
  std::memcpy(v1.bytes + 554, longest.c_str(), 80);
  USERSETTINGINFO upgraded{};
  EXPECT_EQ(CrUsrReg_UpgradeUserSettingInfo(&v1, &upgraded), 0);
  ASSERT_EQ(CrUsrReg_SaveUserSettingInfo(p.handle(), &v1, 0), 1);
  ASSERT_EQ(CrUsrReg_GetUserSettingInfo(p.handle(), &read), 1);
  EXPECT_EQ(Text(read, 554), u"");
  EXPECT_EQ(Text(read, 396), u"Guest user");
  // The key's unnamed stamp value and the identity are listed for the key.
  std::string owned;
  pel::utf16_to_utf8(own, owned);
  const std::string cmd = std::string(PEL_PELPLAT) + " reg list 'HKCU\\" + owned + "' 2>&1";
  std::string listing;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) listing.append(buf, n);
    pclose(f);
  }
  EXPECT_NE(listing.find("UserSettingInfo\tREG_BINARY"), std::string::npos) << listing;
  tzLib_SetBlobCodec(blob);
}

}  // namespace
