// The favourite selection, the QKV group's user forms and the custom sizes
// of the forms database in the settings folder.
#include "settingstore_test.h"

namespace {

using namespace store_test;

// The name of a custom size is also its registry value name, so it has to follow the user's
// language: 1041 is Japanese and 1033 is US English.
TEST(FormStore, CustomSizeNamesByLanguage) {
  struct Case {
    WORD lang;
    std::u16string first;
  };
  const Case cases[] = {{1041, u"ユーザー定義1"}, {1033, u"User Defined 1"}};
  for (const auto& c : cases) {
    Lab lab(Kind::Other);
    lab.e.SetUserLangID(c.lang);
    EXPECT_EQ(n(lab.e.CustomSizeName(1).c_str()), n(c.first.c_str()));
  }
}

// The save is all or nothing. With 19 of the 20 values present it fails, reports size 0 and leaves
// no file.
TEST(FormStore, CustomSizesNeedAllTwenty) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(0, 0));
  lab.e.SetUserLangID(1033);
  for (int i = 1; i <= 19; ++i)
    lab.set_bin(HKEY_LOCAL_MACHINE, TZLU_REG_FORMS, lab.e.CustomSizeName(i), bytes(32, i));
  EXPECT_EQ(lab.e.SaveCustomPaperSize(u"P", lab.dir()), 0);
  EXPECT_EQ(lab.e.FileSizeInfo[22], 0u);
  EXPECT_FALSE(lab.has("CUSTOMSIZE"));
  lab.set_bin(HKEY_LOCAL_MACHINE, TZLU_REG_FORMS, lab.e.CustomSizeName(20), bytes(32, 20));
  ASSERT_EQ(lab.e.SaveCustomPaperSize(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[22], 640u);
  // Records are 32 bytes in number order, so the twentieth starts at 19 * 32 = 608 and the file
  // ends at 640.
  EXPECT_EQ(lab.file("CUSTOMSIZE").substr(608), bytes(32, 20));
  // A value of another length than a form record's 32 bytes fails the step.
  for (size_t size : {31u, 33u}) {
    // Overwrites record 7 alone. The size entry still holds 640 from the good save, so the failure
    // has to reset it to 0.
    lab.set_bin(HKEY_LOCAL_MACHINE, TZLU_REG_FORMS, lab.e.CustomSizeName(7), bytes(size, 7));
    EXPECT_EQ(lab.e.SaveCustomPaperSize(u"P", lab.dir()), 0) << size;
    EXPECT_EQ(lab.e.FileSizeInfo[22], 0u) << size;
  }
}

TEST(FormStore, TheTiffFamilysTenUserForms) {
  Lab lab(Kind::Tiff, TZLU_OS_WIN2000);
  lab.printer("P", devmode(0, 0));
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P", &h, &access));
  for (int i = 1; i <= 10; ++i) {
    std::u16string name = u"Custom Size" + w(std::to_string(i));
    // The width and height tell the form's number, so a record written at the wrong place shows
    // up: form 10 is 100010 x 200010.
    FORM_INFO_1W f{0, name.data(), {100000 + i, 200000 + i}, {0, 0, 100000 + i, 200000 + i}};
    ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&f)));
  }
  ClosePrinter(h);
  ASSERT_EQ(lab.e.SaveDefinePaperQKV_NT(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[19], 80u);
  const std::string file = lab.file("DEFINEPAPER");
  // A record is width and height as two little-endian 32-bit numbers, 8 bytes in all; ten make 80,
  // and the tenth starts at 72.
  EXPECT_EQ(file.substr(72), le32(100010) + le32(200010));
  // Back onto the forms database after they changed.
  ASSERT_EQ(pel::SpoolStore::delete_form("Custom Size3"), 0u);
  ASSERT_EQ(lab.e.LoadDefinePaperQKV_NT(u"P", lab.dir()), 1);
  // Stays 0 if the load did not bring the deleted form back.
  int found = 0;
  for (const auto& f : pel::SpoolStore::forms())
    if (f.name == "Custom Size3") found = f.width;
  EXPECT_EQ(found, 100003);
}

// User forms never defined (the usual case) are saved as 0 x 0 without a
// failure or a box, and the load defines only the others.
TEST(FormStore, UndefinedUserFormsAreNoFailure) {
  Lab lab(Kind::Tiff, TZLU_OS_WIN2000);
  lab.printer("P", devmode(0, 0));
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P", &h, &access));
  std::u16string second = u"Custom Size2";
  FORM_INFO_1W f{0, second.data(), {100002, 200002}, {0, 0, 100002, 200002}};
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&f)));
  ClosePrinter(h);
  // The exit code is kept outside the engine object, so it is cleared first; otherwise an earlier
  // test's failure could show here.
  TzLu_SetExitCode(0);
  ASSERT_EQ(lab.e.SaveDefinePaperQKV_NT(u"P", lab.dir()), 1);
  EXPECT_EQ(TzLu_GetExitCode(), 0);
  EXPECT_EQ(lab.e.FileSizeInfo[19], 80u);
  const std::string file = lab.file("DEFINEPAPER");
  EXPECT_EQ(file.substr(0, 8), le32(0) + le32(0));
  EXPECT_EQ(file.substr(8, 8), le32(100002) + le32(200002));
  // Forms 3 to 10 are eight records of 8 bytes, all zero.
  EXPECT_EQ(file.substr(16), std::string(64, '\0'));

  // Form 2 is deleted so that its return can come from the load alone.
  ASSERT_EQ(pel::SpoolStore::delete_form("Custom Size2"), 0u);
  ASSERT_EQ(lab.e.LoadDefinePaperQKV_NT(u"P", lab.dir()), 1);
  std::vector<std::string> defined;
  for (const auto& form : pel::SpoolStore::forms())
    if (form.name.rfind("Custom Size", 0) == 0) defined.push_back(form.name + " " + std::to_string(form.width));
  EXPECT_EQ(defined, std::vector<std::string>{"Custom Size2 100002"});
}

TEST(FormStore, QkvFavouriteSelection) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  // The two bytes given here name Q's own user key, "34CD", so what is loaded for Q cannot be
  // mistaken for the values saved from P.
  lab.printer("Q", devmode(0, 0), "\x34\xCD");
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key() + u"\\Favorite", u"UserIndex", bytes(56, 1));
  ASSERT_EQ(lab.e.SaveFavoriteQKV(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[21], 64u);
  // Each value is stored as a 32-bit length and its bytes. The unset second value is a bare zero
  // length, giving 4 + 56 + 4 = 64 bytes, and the load then creates no DriverVersion.
  EXPECT_EQ(lab.file("FAVORITE"), le32(56) + bytes(56, 1) + le32(0));
  ASSERT_EQ(lab.e.LoadFavoriteQKV(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Favorite", u"UserIndex"), bytes(56, 1));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Favorite", u"DriverVersion"), "<none>");
  // Lengths that do not fill the count write nothing.
  put_file((lab.folder / "FAVORITE").string(), le32(70) + bytes(56, 1) + le32(0));
  // The file claims 70 bytes but holds 60 after the count. Comparing whole registry dumps shows
  // that not even a part was written.
  const std::string before = registry_dump();
  EXPECT_EQ(lab.e.LoadFavoriteQKV(u"Q", lab.dir()), 0);
  EXPECT_EQ(registry_dump(), before);
}

}  // namespace
