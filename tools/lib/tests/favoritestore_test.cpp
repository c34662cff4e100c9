// Favourites, the Qrl2 drivers' user settings and the per-user settings
// record in the settings folder.
#include "drv_test.h"
#include "settingstore_test.h"

namespace {

using namespace store_test;
using namespace std::string_literals;

// The bytes of a string as the registry values and the saved files hold it, two per character plus
// a two-byte terminator: "N" takes 4 bytes and an empty string still takes 2. The expected file
// sizes below rest on this.
std::string text(const std::u16string& t) { return utf16(t) + std::string(2, '\0'); }

// A failed ASSERT leaves only this helper, so the calling test runs on and its own checks report
// what follows from the missing value.
void set_text(HKEY root, const std::u16string& key, const std::u16string& name, const std::u16string& t) {
  ASSERT_TRUE(TzLu_SetRegString(root, key.c_str(), name.c_str(), t.c_str()));
}

TEST(FavoriteStore, CountStopsAtTheFirstMissingNumber) {
  struct Case {
    Kind kind;
    std::vector<int> keys;
    DWORD count;
  };
  // Zelfax with keys 1, 2 and 4 counts 2, since the gap at 3 ends the count and 4 is never
  // reached. Ivqr and Vpdl report 0 although their keys are there.
  const Case cases[] = {{Kind::Zelfax, {1, 2, 4}, 2}, {Kind::Other, {1}, 1}, {Kind::Ivqr, {1, 2}, 0},
                        {Kind::Vpdl, {1}, 0}};
  for (const auto& c : cases) {
    Lab lab(c.kind);
    lab.printer("P", devmode(40, 20));
    // The "0" in front makes a two-digit key name only for numbers below 10. A key holding nothing
    // but Flag already counts as a favourite.
    for (int k : c.keys) lab.set_dword(HKEY_CURRENT_USER, lab.user_key() + u"\\Favorite\\UserSel0" + w(std::to_string(k)),
                                       u"Flag", 1);
    // Starts at a value no case expects, so a call that succeeds without writing the count shows
    // up.
    DWORD count = 99;
    EXPECT_EQ(lab.e.GetFavoriteNum(u"P", &count), 1);
    EXPECT_EQ(count, c.count) << static_cast<int>(c.kind);
  }
}

TEST(FavoriteStore, AFavouriteWithoutDeviceModeAndItsMarginsComeBack) {
  Lab lab(Kind::Zelfax);
  lab.printer("P", devmode(40, 20));
  // The other identity bytes give Q a user key of its own (34CD), so what is loaded into Q cannot
  // be mistaken for the values saved from P.
  lab.printer("Q", devmode(40, 20), "\x34\xCD");
  const std::u16string fav = lab.user_key() + u"\\Favorite\\UserSel01";
  set_text(HKEY_CURRENT_USER, fav, u"Name", u"Posters");
  set_text(HKEY_CURRENT_USER, fav, u"Comment", u"");
  lab.set_dword(HKEY_CURRENT_USER, fav, u"Flag", 7);
  lab.set_bin(HKEY_CURRENT_USER, fav + u"\\PaperMargin", u"9", bytes(16, 1));
  // Num lies among the margins but is not one: it must not become a record of the margin file, yet
  // has to be back after loading, as the number of margins.
  lab.set_dword(HKEY_CURRENT_USER, fav + u"\\PaperMargin", u"Num", 2);
  lab.set_bin(HKEY_CURRENT_USER, fav + u"\\PaperMargin", u"11", bytes(16, 2));
  lab.set_dword(HKEY_CURRENT_USER, fav, u"SPInfoSize", 5);
  lab.set_bin(HKEY_CURRENT_USER, fav, u"SPInfo", "pages");

  DWORD count = 0;
  ASSERT_EQ(lab.e.GetFavoriteNum(u"P", &count), 1);
  ASSERT_EQ(count, 1u);
  TZLU_FAVORITE_INFO info{};
  ASSERT_EQ(lab.e.SaveFavorite(u"P", 0, lab.dir(), &info), 1);
  EXPECT_EQ(lab.file("FAVORITE_01"), text(u"Posters") + text(u"") + le32(7));
  // "Posters" with its terminator is 16 bytes, the empty comment 2 and the flag 4, which makes 22.
  EXPECT_EQ(info.Favorite, 22u);
  EXPECT_EQ(info.DevMode, 0u);
  EXPECT_FALSE(lab.has("DEVMODE_01"));
  // Two records, each a two-byte number and 16 bytes of margin: 2 * 18 = 36.
  EXPECT_EQ(info.PaperMargin, 36u);
  // The number comes first, low byte first, so value "11" becomes 0B 00. The s suffix keeps the
  // zero byte, where a plain literal would end the string.
  EXPECT_EQ(lab.file("PAPERMARGIN_01"), "\x09\x00"s + bytes(16, 1) + "\x0B\x00"s + bytes(16, 2));
  EXPECT_EQ(info.SpecialPage, 5u);
  CStringList* names = nullptr;
  std::vector<DWORD>* kib = nullptr;
  CTzLuInst::GetFavoriteFilesInfo(&names, &kib);
  // The favourite, its margins and its special pages. With no device mode there is no entry for
  // one, so the margin file moves up to index 1.
  ASSERT_EQ(names->GetCount(), 3u);
  EXPECT_EQ(n(names->GetAt(1).c_str()), "PAPERMARGIN_01");

  const std::u16string target = lab.user_key(u"34CD") + u"\\Favorite\\UserSel01";
  // The sizes SaveFavorite put into info go back in here; the loader is given them along with the
  // folder.
  ASSERT_EQ(lab.e.LoadFavorite(u"Q", 0, lab.dir(), &info), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, u"Name"), text(u"Posters"));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, u"Flag"), le32(7));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target + u"\\PaperMargin", u"9"), bytes(16, 1));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target + u"\\PaperMargin", u"11"), bytes(16, 2));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target + u"\\PaperMargin", u"Num"), le32(2));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, u"SPInfo"), "pages");
}

TEST(FavoriteStore, ValuesTheLoaderWouldMisreadAreNotSaved) {
  struct Case {
    const char* what;
    std::u16string value;
    std::string bytes;
    DWORD type;
  };
  const Case cases[] = {
      {"name without its terminator", u"Name", utf16(u"Po"), REG_SZ},
      {"a flag of two bytes", u"Flag", "\x01\x00", REG_BINARY},
      {"a margin of 12 bytes", u"PaperMargin\\9", bytes(12, 1), REG_BINARY},
      {"a margin named by no number", u"PaperMargin\\A4", bytes(16, 1), REG_BINARY},
  };
  for (const auto& c : cases) {
    Lab lab(Kind::Zelfax);
    lab.printer("P", devmode(40, 20));
    const std::u16string fav = lab.user_key() + u"\\Favorite\\UserSel01";
    // A complete, valid favourite comes first, so the one bad value written below is the sole
    // reason for the refusal.
    set_text(HKEY_CURRENT_USER, fav, u"Name", u"N");
    set_text(HKEY_CURRENT_USER, fav, u"Comment", u"C");
    lab.set_dword(HKEY_CURRENT_USER, fav, u"Flag", 1);
    std::u16string key = fav, name = c.value;
    // A backslash in the case's value name splits off a subkey: "PaperMargin\9" becomes value "9"
    // in the PaperMargin key below the favourite.
    if (const size_t slash = name.find(u'\\'); slash != std::u16string::npos) {
      key += u"\\" + name.substr(0, slash);
      name = name.substr(slash + 1);
    }
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    // Written with the raw call because type and length must be exactly those of the case: "Po"
    // goes in as 4 bytes of REG_SZ with no terminator, replacing the good name set above.
    RegSetValueExW(k, name.c_str(), 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                   static_cast<DWORD>(c.bytes.size()));
    RegCloseKey(k);
    // Non-zero start values: Favorite still being 1 after the refusal shows that no size was
    // reported.
    TZLU_FAVORITE_INFO info{1, 2, 3, 4};
    EXPECT_EQ(lab.e.SaveFavorite(u"P", 0, lab.dir(), &info), 0) << c.what;
    EXPECT_EQ(info.Favorite, 1u) << c.what;
    EXPECT_FALSE(lab.has("PAPERMARGIN_01")) << c.what;
  }
}

TEST(FavoriteStore, TornFavouriteFilesChangeNothing) {
  struct Case {
    Kind kind;
    const char* file;
    std::string bytes;
    TZLU_FAVORITE_INFO info;  // a Favorite of 12 bytes: a good names file beside the torn one
  };
  // Each row breaks one file: a flag cut to 2 of its 4 bytes (4 + 4 + 2 = 10), text with no
  // terminator, a margin record of 17 bytes instead of 18, or a file one byte shorter than its
  // recorded size (3 against 4, 2 against 3). In the last row the flag's bytes get read as the end
  // of the first string, so nothing is left for the comment and the flag.
  const Case cases[] = {
      {Kind::Zelfax, "FAVORITE_01", text(u"N") + text(u"C") + "\x01\x00"s, {10, 0, 0, 0}},
      {Kind::Zelfax, "FAVORITE_01", utf16(u"NC"), {4, 0, 0, 0}},
      {Kind::Zelfax, "PAPERMARGIN_01", "\x09\x00"s + bytes(15, 1), {12, 0, 17, 0}},
      {Kind::Zelfax, "SPECIALPAGE_01", "abc", {12, 0, 0, 4}},
      {Kind::Zelfax, "DEVMODE_01", "dm", {12, 3, 0, 0}},
      {Kind::Tiff, "DEVMODE_01", "dm", {12, 3, 0, 0}},
      {Kind::Tiff, "FAVORITE_01", utf16(u"NC") + le32(1), {8, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Lab lab(c.kind);
    lab.printer("P", devmode(40, 20));
    // 12 is 4 for "N", 4 for "C" and 4 for the flag. With the names file intact, the load can fail
    // only on the other file.
    if (c.info.Favorite == 12) put_file((lab.folder / "FAVORITE_01").string(), text(u"N") + text(u"C") + le32(1));
    put_file((lab.folder / c.file).string(), c.bytes);
    // Gives the registry an entry under the favourite's key, so a load that cleared or rewrote it
    // before noticing the torn file would change the dump.
    lab.set_dword(HKEY_CURRENT_USER, lab.user_key() + u"\\Favorite\\UserSel01", u"Flag", 1);
    const std::string before = registry_dump();
    EXPECT_EQ(lab.e.LoadFavorite(u"P", 0, lab.dir(), &c.info), 0) << c.file;
    EXPECT_EQ(registry_dump(), before) << c.file;
  }
}

// The TIFF drivers' favourites: values "User%2dSelName" and so on of the
// per-user "Favorite" key, favourite n being the driver's number n + 1.
std::u16string driver_value(int number, const std::u16string& suffix) {
  // Numbers below 10 are padded with a space, not a zero: 2 gives "User 2SelName", 12 gives
  // "User12SelName".
  return u"User" + w((number < 10 ? " " : "") + std::to_string(number)) + suffix;
}

// Every value is derived from the number, so a favourite saved or loaded under a neighbour's
// number fails the comparison.
void driver_favorite(Lab& lab, int number) {
  const std::u16string fav = lab.user_key() + u"\\Favorite";
  const std::u16string tag = w(std::to_string(number));
  set_text(HKEY_CURRENT_USER, fav, driver_value(number, u"SelName"), u"F" + tag);
  set_text(HKEY_CURRENT_USER, fav, driver_value(number, u"SelComment"), u"C" + tag);
  lab.set_dword(HKEY_CURRENT_USER, fav, driver_value(number, u"SelFlag"), static_cast<DWORD>(number));
  lab.set_bin(HKEY_CURRENT_USER, fav, driver_value(number, u"DEVMODE"), bytes(5004, number));
}

TEST(FavoriteStore, TheTiffDriversFavouritesAreValuesOfItsFavoriteKey) {
  struct Case {
    std::vector<int> numbers;
    DWORD count;
  };
  // A gap ends the count here too, and a missing number 1 gives 0 whatever follows. The run of
  // twelve reaches the two-digit names.
  const Case cases[] = {{{1, 2, 4}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12}, {{2}, 0}};
  for (const auto& c : cases) {
    Lab lab(Kind::Tiff);
    lab.printer("P", devmode(40, 20));
    lab.printer("Q", devmode(40, 20), "\x34\xCD");
    for (int number : c.numbers) driver_favorite(lab, number);
    DWORD count = 99;
    ASSERT_EQ(lab.e.GetFavoriteNum(u"P", &count), 1);
    ASSERT_EQ(count, c.count);
    if (count == 0) continue;

    // The last one: "User 2..." or "User12...".
    const int n = static_cast<int>(count) - 1;
    // File names pad with a zero where the value names pad with a space: "_02" beside "User 2",
    // "_12" beside "User12".
    const std::string file = (n + 1 < 10 ? "_0" : "_") + std::to_string(n + 1);
    TZLU_FAVORITE_INFO info{};
    ASSERT_EQ(lab.e.SaveFavorite(u"P", n, lab.dir(), &info), 1);
    const std::u16string tag = w(std::to_string(n + 1));
    EXPECT_EQ(lab.file("FAVORITE" + file), text(u"F" + tag) + text(u"C" + tag) + le32(n + 1));
    EXPECT_EQ(lab.file("DEVMODE" + file), bytes(5004, n + 1));
    // For number 2, "F2" and "C2" take 6 bytes each, and with the flag that is 16; for number 12
    // it is 20.
    EXPECT_EQ(info.Favorite, 2 * (text(u"F" + tag).size()) + 4);
    EXPECT_EQ(info.DevMode, 5004u);
    EXPECT_EQ(info.PaperMargin + info.SpecialPage, 0u);

    const std::u16string target = lab.user_key(u"34CD") + u"\\Favorite";
    ASSERT_EQ(lab.e.LoadFavorite(u"Q", n, lab.dir(), &info), 1);
    EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, driver_value(n + 1, u"SelName")), text(u"F" + tag));
    EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, driver_value(n + 1, u"SelComment")), text(u"C" + tag));
    EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, driver_value(n + 1, u"SelFlag")), le32(n + 1));
    EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, driver_value(n + 1, u"DEVMODE")), bytes(5004, n + 1));
    // Dropping the underscore leaves "02" or "12". The subkey form the Zelfax favourites use must
    // not appear for this kind.
    EXPECT_FALSE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, (target + u"\\UserSel" + w(file.substr(1))).c_str()));
  }
}

TEST(FavoriteStore, AMissingFavouriteIsRecordedAsFourZeros) {
  for (Kind kind : {Kind::Tiff, Kind::Zelfax}) {
    Lab lab(kind);
    lab.printer("P", devmode(40, 20));
    if (kind == Kind::Tiff) driver_favorite(lab, 1);
    else set_text(HKEY_CURRENT_USER, lab.user_key() + u"\\Favorite\\UserSel01", u"Name", u"N");
    // Index 1 asks for the second favourite while only the first exists. That counts as success
    // with all sizes zeroed, unlike a malformed favourite, which returns 0 and leaves the sizes
    // alone.
    TZLU_FAVORITE_INFO info{1, 2, 3, 4};
    ASSERT_EQ(lab.e.SaveFavorite(u"P", 1, lab.dir(), &info), 1);
    EXPECT_EQ(info.Favorite + info.DevMode + info.PaperMargin + info.SpecialPage, 0u);
    EXPECT_FALSE(lab.has("FAVORITE_02"));
  }
}

// A Qrl2 model "M" of an INF in the lab's folder whose data file, in the
// installed driver's version folder and in the setup folder, is of `version`.
void qrl2_model(Lab& lab, const std::string& version) {
  const std::string media = std::filesystem::path(lab.env.dir() / "media").string();
  put_file(media + "/m.inf",
           "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=Models\n[Models]\n\"M\"=M1\n"
           "[M1]\nDataFile=m.dat\nDataSection=D\n[D]\nDriverFile=m.dll\n");
  versioned_module(media + "/m.dat", version);
  WCHAR folder[TZLU_MAX_PATH] = {}, check[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  // The buffer size is passed in bytes, not characters, as this call expects.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed));
  lab.e.GetVersionCheckPath(folder, check);
  // copy_file does not create folders, so the version folder has to exist first.
  std::filesystem::create_directories(n(check));
  std::filesystem::copy_file(media + "/m.dat", n(check) + "/m.dat");
  const auto put = [](WCHAR* out, const std::string& s) {
    const std::u16string t = w(s);
    // One past the size takes the terminator along.
    std::copy(t.c_str(), t.c_str() + t.size() + 1, out);
  };
  put(lab.e.ModelName, "M");
  put(lab.e.InfPath, media + "/m.inf");
  put(lab.e.InfDir, media);
}

TEST(UserSettingStore, SortedNumbersAndTheFlagKeyTheyComeBackTo) {
  Lab lab(Kind::Qrl2);
  qrl2_model(lab, "2.5");
  // The "2.5" in the key path is the version qrl2_model gave the data file, so the two must stay
  // equal for the settings to be found.
  const std::u16string base = std::u16string(TZLU_REG_QRL2_MAKER) + u"\\M\\UserSetting\\2.5\\";
  // flag02 is written before flag01, so index 0 yields "First" only if the keys are taken in
  // sorted order.
  for (const auto& [key, name] : {std::pair{u"flag02"s, u"Second"s}, std::pair{u"flag01"s, u"First"s}}) {
    set_text(HKEY_LOCAL_MACHINE, base + key, u"PrintName", name);
    set_text(HKEY_LOCAL_MACHINE, base + key, u"Comment", u"c");
    lab.set_dword(HKEY_LOCAL_MACHINE, base + key, u"ReadOnly", 0);
    lab.set_bin(HKEY_LOCAL_MACHINE, base + key, u"DevMode", "dm-" + n(name.c_str()));
    lab.set_bin(HKEY_LOCAL_MACHINE, base + key, u"PrinterData", "pd");
  }
  DWORD count = 0;
  ASSERT_EQ(lab.e.GetUserSettingNum(&count), 1);
  ASSERT_EQ(count, 2u);
  TZLU_USERSETTING_INFO info{};
  ASSERT_EQ(lab.e.SaveUserSetting(0, lab.dir(), &info), 1);
  EXPECT_EQ(lab.file("USERSETTING_01"), text(u"First") + text(u"c") + le32(0));
  EXPECT_EQ(lab.file("USERDEVMODE_01"), "dm-First");
  // The device mode goes to USERDEVMODE_01, leaving the name the favourites use untouched.
  EXPECT_FALSE(lab.has("DEVMODE_01"));
  CStringList* names = nullptr;
  std::vector<DWORD>* kib = nullptr;
  CTzLuInst::GetUserFilesInfo(&names, &kib);
  ASSERT_GE(names->GetCount(), 2u);
  EXPECT_EQ(n(names->GetAt(1).c_str()), "USERDEVMODE_01");
  EXPECT_EQ(info.PrinterData, 2u);
  EXPECT_EQ(info.Font, 0u);

  // With flag01 gone, the values read below can only come from the files. flag02 stays, so the
  // load has to return to the original key name and not simply take the next number.
  TzLu_DelRegKey(HKEY_LOCAL_MACHINE, (base + u"flag01").c_str());
  ASSERT_EQ(lab.e.LoadUserSetting(0, lab.dir(), &info), 1);
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, base + u"flag01", u"PrintName"), text(u"First"));
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, base + u"flag01", u"DevMode"), "dm-First");
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, base + u"flag01", u"ReadOnly"), le32(0));

  // Not a Qrl2 family: no user settings.
  Lab tiff(Kind::Tiff);
  count = 5;
  EXPECT_EQ(tiff.e.GetUserSettingNum(&count), 1);
  EXPECT_EQ(count, 0u);
}

TEST(UserSettingStore, ThePerUserSettingsRecord) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(40, 20));
  lab.printer("Q", devmode(40, 20), "\x34\xCD");
  // Without the value there is nothing to save, and the call returns 0. This has to run before the
  // record is set.
  EXPECT_EQ(lab.e.SaveUserSettingInfo(u"P", lab.dir()), 0);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"UserSettingInfo", "record");
  ASSERT_EQ(lab.e.SaveUserSettingInfo(u"P", lab.dir()), 1);
  // 6 is the length of "record"; the saved size is kept in this slot of the engine's table.
  EXPECT_EQ(lab.e.FileSizeInfo[23], 6u);
  ASSERT_EQ(lab.e.LoadUserSettingInfo(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD"), u"UserSettingInfo"), "record");
}

}  // namespace
