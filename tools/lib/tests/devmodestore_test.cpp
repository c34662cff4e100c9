// Device modes in the settings folder: the parts a stored device mode is
// cut into, and the loads onto another printer.
#include "settingstore_test.h"

namespace {

using namespace store_test;
using namespace std::string_literals;

TEST(DevModeStore, PartsOfTheStoredDeviceMode) {
  struct Case {
    unsigned extra, core;
    DWORD pub, uni, oem;
  };
  // The first case has 220 public bytes and 2712 of driver data, of which the first 1000 are the
  // core part, leaving 2712 - 1000 = 1712 for the last part. The other cases have no core part,
  // and then no driver data at all.
  const Case cases[] = {{2712, 1000, 220, 1000, 1712}, {10, 0, 220, 0, 10}, {0, 0, 220, 0, 0}};
  for (const auto& c : cases) {
    Lab lab(Kind::Other);
    const std::string dm = devmode(c.extra, c.core);
    lab.printer("P", dm);
    ASSERT_EQ(lab.e.SaveDefaultDevMode(u"P", lab.dir()), 1) << c.extra;
    EXPECT_EQ(lab.e.FileSizeInfo[0], dm.size());
    EXPECT_EQ(lab.e.FileSizeInfo[1], c.pub);
    EXPECT_EQ(lab.e.FileSizeInfo[2], c.uni);
    EXPECT_EQ(lab.e.FileSizeInfo[3], c.oem);
    EXPECT_EQ(lab.file("DEVMODE"), dm);
    EXPECT_EQ(lab.file("PUBLICDEVMODE"), dm.substr(0, 220));
    EXPECT_EQ(lab.file("UNIDEVMODE"), dm.substr(220, c.uni));
    // The file has to exist even when the core part is empty; comparing contents would not tell an
    // empty file from a missing one.
    EXPECT_TRUE(lab.has("UNIDEVMODE"));
    EXPECT_EQ(lab.file("OEMDEVMODE"), dm.substr(220 + c.uni));
  }
}

TEST(DevModeStore, ACorePartLongerThanTheDriverDataIsNoLayout) {
  Lab lab(Kind::Other);
  // A core part of 100 bytes cannot lie inside 40 bytes of driver data, so the save is refused
  // before DEVMODE is written.
  lab.printer("P", devmode(40, 100));
  EXPECT_EQ(lab.e.SaveDefaultDevMode(u"P", lab.dir()), 0);
  EXPECT_FALSE(lab.has("DEVMODE"));
}

TEST(DevModeStore, LoadTakesThePrintersNameAndItsPaperNumber) {
  struct Case {
    std::u16string form;
    int paper;
  };
  // The saved device mode carries paper number 7, which survives in neither case. A form that is
  // not known gives 9, the number in the target's own device mode, and Letter gives 1.
  const Case cases[] = {{u"No Such Form", 9}, {u"Letter", 1}};
  for (const auto& c : cases) {
    Lab lab(Kind::Other);
    const std::string dm = devmode(40, 20, c.form, 7);
    lab.printer("P", dm);
    const std::string longName(40, 'L');
    lab.printer(longName, devmode(40, 20, u"A4", 9));
    ASSERT_EQ(lab.e.SaveDefaultDevMode(u"P", lab.dir()), 1);
    const std::u16string target = w(longName);
    // The target's present device mode is recorded before the load.
    ASSERT_EQ(lab.e.SaveCurrentLocalDevMode(target.c_str()), 1);
    ASSERT_EQ(lab.e.LoadDefaultDevMode(target.c_str(), lab.dir()), 1);
    const std::string got = pel::SpoolStore::printer(longName)->devmode;
    ASSERT_EQ(got.size(), dm.size());
    std::string name(64, '\0');
    // The name field is 64 bytes, or 32 UTF-16 characters with the terminator, so 40 letters are
    // cut to 31. Writing every second byte leaves the high bytes zero.
    for (int i = 0; i < 31; ++i) name[2 * i] = 'L';
    EXPECT_EQ(got.substr(0, 64), name);
    // Bytes 78 and 79 hold the paper number, low byte first. From byte 80 on, the saved data must
    // come through unchanged.
    EXPECT_EQ(static_cast<unsigned char>(got[78]) | static_cast<unsigned char>(got[79]) << 8, c.paper)
        << n(c.form.c_str());
    EXPECT_EQ(got.substr(80), dm.substr(80));
  }
}

TEST(DevModeStore, TheUsersDeviceModeComesBackAsTheUsers) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(40, 20));
  lab.printer("Q", devmode(40, 20, u"A4", 4));
  const std::string mine = devmode(40, 20, u"A4", 5);
  ASSERT_EQ(pel::SpoolStore::set_user_devmode("P", mine), 0u);
  ASSERT_EQ(lab.e.SaveDevModeUser(u"P", lab.dir()), 1);
  // The user's sizes sit further along the same array as the default ones: 220 + 40 = 260 in all,
  // 220 public, and 40 - 20 = 20 after the core part.
  EXPECT_EQ(lab.e.FileSizeInfo[5], 260u);
  EXPECT_EQ(lab.e.FileSizeInfo[6], 220u);
  EXPECT_EQ(lab.e.FileSizeInfo[8], 20u);
  ASSERT_EQ(lab.e.SaveCurrentLocalDevMode(u"Q"), 1);
  ASSERT_EQ(lab.e.LoadDevModeUser(u"Q", lab.dir()), 1);
  const auto got = pel::SpoolStore::user_devmode("Q");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->substr(80), mine.substr(80));
  EXPECT_EQ(got->substr(0, 2), "Q\0"s);
}

TEST(DevModeStore, TheSpliceKeepsTheTargetsCorePart) {
  Lab lab(Kind::Ivqr);
  const std::string saved = devmode(60, 40, u"A4", 2);
  const std::string target = devmode(60, 40, u"A4", 3);
  lab.printer("P", saved);
  lab.printer("Q", target);
  ASSERT_EQ(lab.e.SaveDefaultDevMode(u"P", lab.dir()), 1);
  ASSERT_EQ(lab.e.SaveCurrentLocalDevMode(u"Q"), 1);
  ASSERT_EQ(lab.e.LoadDefaultDevMode(u"Q", lab.dir()), 1);
  const std::string got = pel::SpoolStore::printer("Q")->devmode;
  // Public fields from byte 80 to 219 come from the saved mode, the 40 core bytes at 220 from the
  // target, and the 20 bytes from 260 on from the saved mode again.
  EXPECT_EQ(got.substr(80, 140), saved.substr(80, 140));
  EXPECT_EQ(got.substr(220, 40), target.substr(220, 40));
  EXPECT_EQ(got.substr(260), saved.substr(260));

  // Saved parts that do not fit the target's device mode are not spliced.
  lab.e.FileSizeInfo[3] = 40;
  // Files and recorded sizes are changed together, so they agree with each other but not with the
  // target. Its 280 bytes have room for 220 public and 20 last bytes around the core part; 240 and
  // 40 add up to 280 and leave the core part no place.
  put_file((lab.folder / "OEMDEVMODE").string(), bytes(40, 1));
  lab.e.FileSizeInfo[1] = 240;
  put_file((lab.folder / "PUBLICDEVMODE").string(), bytes(240, 1));
  const std::string before = registry_dump();
  EXPECT_EQ(lab.e.LoadDefaultDevMode(u"Q", lab.dir()), 0);
  EXPECT_EQ(registry_dump(), before);
}

TEST(DevModeStore, NoStoredDeviceMode) {
  Lab lab(Kind::Other);
  lab.printer("P", "");
  // A printer without a device mode is a success with size 0, not an error.
  ASSERT_EQ(lab.e.SaveDefaultDevMode(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[0], 0u);
  EXPECT_FALSE(lab.has("DEVMODE"));
  EXPECT_EQ(lab.e.CheckDevmodeSize(u"P", 1234), 1);
}

}  // namespace
