// Stamps, paper margins, special pages and TMB information in the settings
// folder: the record files, checked whole on the way back.
#include "settingstore_test.h"

namespace {

using namespace store_test;
using namespace std::string_literals;

// Two stamps of the QKV group's NT record length and the driver's version.
void qkv_stamps(Lab& lab) {
  const std::u16string user = lab.user_key();
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, (user + u"\\Stamps\\Others").c_str(), u"Stamp Version", u"0.01"));
  lab.set_bin(HKEY_CURRENT_USER, user + u"\\Stamps", u"Confidential", bytes(308, 1));
  lab.set_bin(HKEY_CURRENT_USER, user + u"\\Stamps", u"Draft", bytes(308, 2));
}

TEST(StampStore, QkvStampsTravelUnderTheirNames) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  lab.printer("Q", devmode(0, 0), "\x34\xCD");
  qkv_stamps(lab);
  ASSERT_EQ(lab.e.SaveStampsQKV(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[16], 786u);
  const std::string file = lab.file("STAMPS");
  ASSERT_EQ(file.size(), 786u);
  EXPECT_EQ(file.substr(0, 10), utf16(u"0.01") + std::string(2, '\0'));
  EXPECT_EQ(file.substr(10, 80), utf16(u"Confidential") + std::string(80 - 24, '\0'));
  ASSERT_EQ(lab.e.LoadStampsQKV(u"Q", lab.dir()), 1);
  const std::u16string q = lab.user_key(u"34CD");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, q + u"\\Stamps", u"Confidential"), bytes(308, 1));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, q + u"\\Stamps", u"Draft"), bytes(308, 2));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, q + u"\\Stamps\\Others", u"Stamp Version"), utf16(u"0.01") + "\0\0"s);
}

TEST(StampStore, QkvStampsThatDoNotFitTheRecordsAreNotSaved) {
  struct Case {
    std::u16string name;
    size_t size;
  };
  const Case cases[] = {{u"Short", 300}, {std::u16string(40, u'N'), 308}};
  for (const auto& c : cases) {
    Lab lab(Kind::Tiff);
    lab.printer("P", devmode(0, 0));
    qkv_stamps(lab);
    lab.set_bin(HKEY_CURRENT_USER, lab.user_key() + u"\\Stamps", c.name, bytes(c.size, 3));
    EXPECT_EQ(lab.e.SaveStampsQKV(u"P", lab.dir()), 0) << c.size;
    EXPECT_FALSE(lab.has("STAMPS"));
    EXPECT_EQ(lab.e.FileSizeInfo[16], 0u);
  }
}

TEST(StampStore, WithoutAStampVersionAnOldFileGoesAllTheSame) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  put_file((lab.folder / "STAMPS").string(), "old");
  ASSERT_EQ(lab.e.SaveStampsQKV(u"P", lab.dir()), 1);
  EXPECT_FALSE(lab.has("STAMPS"));
  EXPECT_EQ(lab.e.FileSizeInfo[16], 0u);
}

TEST(StampStore, AQkvStampFileOfTornRecordsChangesNothing) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  put_file((lab.folder / "STAMPS").string(), std::string(10, '\0') + utf16(u"A") + std::string(78, '\0') +
                                                 bytes(200, 1));
  lab.e.FileSizeInfo[16] = 290;
  const std::string before = registry_dump();
  EXPECT_EQ(lab.e.LoadStampsQKV(u"P", lab.dir()), 0);
  EXPECT_EQ(registry_dump(), before);
}

TEST(StampStore, Qrl2StampsComeBackNumbered) {
  Lab lab(Kind::Qrl2);
  lab.printer("P", devmode(0, 0));
  lab.printer("Q", devmode(0, 0), "\x34\xCD");
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key() + u"\\Stamps", u"A", "first");
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key() + u"\\Stamps", u"B", "second");
  lab.set_dword(HKEY_CURRENT_USER, lab.user_key() + u"\\Stamps", u"Count", 2);
  ASSERT_EQ(lab.e.SaveStampsPCL(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.file("STAMPS"), le32(5) + "first" + le32(6) + "second");
  ASSERT_EQ(lab.e.LoadStampsPCL(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Stamps", u"stamp1"), "first");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Stamps", u"stamp2"), "second");
}

TEST(StampStore, Qrl2DriverKeyStampsAndTheirStep) {
  Lab lab(Kind::Qrl2);
  std::u16string model = u"Model X";
  std::copy(model.begin(), model.end(), lab.e.ModelName);
  const std::u16string key = std::u16string(TZLU_REG_QRL2_MAKER) + u"\\Model X\\Stamps";
  lab.set_dword(HKEY_LOCAL_MACHINE, key, u"RegStampNum", 2);
  lab.set_bin(HKEY_LOCAL_MACHINE, key, u"RegStamp01", bytes(12, 1));
  lab.set_bin(HKEY_LOCAL_MACHINE, key, u"RegStamp02", bytes(12, 2));
  ASSERT_EQ(lab.e.SaveStampsQrl2(lab.dir()), 1);
  EXPECT_EQ(lab.file("STAMPS"), le32(12) + bytes(12, 1) + bytes(12, 2));
  ASSERT_EQ(lab.e.FileSizeInfo[16], 28u);
  TzLu_DelRegKey(HKEY_LOCAL_MACHINE, key.c_str());
  ASSERT_EQ(lab.e.LoadStampsQrl2(lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, key, u"RegStampNum"), le32(2));
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, key, u"RegStamp02"), bytes(12, 2));

  // A step of 0, or one longer than the rest of the file, is no stamp length.
  for (const std::string& file : {le32(0) + bytes(12, 1), le32(40) + bytes(12, 1)}) {
    put_file((lab.folder / "STAMPS").string(), file);
    lab.e.FileSizeInfo[16] = static_cast<DWORD>(file.size());
    const std::string before = registry_dump();
    EXPECT_EQ(lab.e.LoadStampsQrl2(lab.dir()), 0);
    EXPECT_EQ(registry_dump(), before);
  }
}

TEST(StampStore, PaperMarginRecords) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(0, 0));
  lab.printer("Q", devmode(0, 0), "\x34\xCD");
  const std::u16string margins = lab.user_key() + u"\\Paper Margin";
  // An empty subkey saves nothing.
  ASSERT_TRUE(TzLu_SetRegDword(HKEY_CURRENT_USER, lab.user_key().c_str(), u"x", 1));
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, margins.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(lab.e.SavePaperMargin(u"P", lab.dir()), 1);
  EXPECT_FALSE(lab.has("PAPERMARGIN"));

  lab.set_bin(HKEY_CURRENT_USER, margins, u"9", bytes(16, 9));
  lab.set_dword(HKEY_CURRENT_USER, margins, u"Num", 1);
  ASSERT_EQ(lab.e.SavePaperMargin(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[18], 22u);
  EXPECT_EQ(lab.file("PAPERMARGIN"), le32(16) + "\x09\x00"s + bytes(16, 9));
  ASSERT_EQ(lab.e.LoadPaperMargin(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Paper Margin", u"9"), bytes(16, 9));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Paper Margin", u"Num"), "<none>");
}

TEST(StampStore, SpecialPagesAndTmbInformation) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  lab.printer("Q", devmode(0, 0), "\x34\xCD");
  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"SPInfoSize", 0);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"SPInfo", "x");
  ASSERT_EQ(lab.e.SaveSpecialPageUser(u"P", lab.dir()), 1);
  EXPECT_FALSE(lab.has("SPECIALPAGEUSER"));

  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"TMBInfoSize", 5);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"TMBInfo", "tmbin");
  lab.set_data("P", u"SPInfo1", bytes(800, 1).substr(0, 768));
  lab.set_data("P", u"SPInfo2", bytes(800, 1).substr(768));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"SPInfoSize", 800);
  ASSERT_EQ(lab.e.SaveTMBInfoUser(u"P", lab.dir()), 1);
  ASSERT_EQ(lab.e.SaveSpecialPage(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.file("SPECIALPAGE"), bytes(800, 1));
  ASSERT_EQ(lab.e.LoadTMBInfoUser(u"Q", lab.dir()), 1);
  ASSERT_EQ(lab.e.LoadSpecialPage(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD"), u"TMBInfo"), "tmbin");
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("Q"), u"SPInfo2"), bytes(800, 1).substr(768));
}

}  // namespace

namespace {

using namespace store_test;
using namespace std::string_literals;

TEST(StampStore, AShortStampVersionStillCountsItsTenHeaderBytes) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, (lab.user_key() + u"\\Stamps\\Others").c_str(), u"Stamp Version",
                                u"1"));
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key() + u"\\Stamps", u"Draft", bytes(308, 2));
  ASSERT_EQ(lab.e.SaveStampsQKV(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[16], 10u + 80 + 308);
  EXPECT_EQ(lab.file("STAMPS").substr(0, 10), "1\0\0\0\0\0\0\0\0\0"s);
}

}  // namespace
