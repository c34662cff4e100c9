// Printer data, font substitution tables, non-device data and the Qrl2 user
// forms in the settings folder.
#include "settingstore_test.h"

namespace {

using namespace store_test;

TEST(PrinterDataStore, NineXFontTableOfTheWrongLength) {
  Lab lab(Kind::Qrl2, TZLU_OS_WIN98);
  lab.printer("P", devmode(0, 0));
  lab.set_data("P", u"FontSubTable", bytes(30, 1));
  // The recorded size must equal the length of the stored table. With 40 recorded for a 30-byte
  // table the save returns 0 and leaves no FONT file; once the size says 30, the same table is
  // saved.
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"FontSubTableSize", 40);
  EXPECT_EQ(lab.e.SaveFontSubTable_95(u"P", lab.dir()), 0);
  EXPECT_FALSE(lab.has("FONT"));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"FontSubTableSize", 30);
  ASSERT_EQ(lab.e.SaveFontSubTable_95(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.file("FONT"), bytes(30, 1));
  lab.printer("Q", devmode(0, 0));
  // The load writes two values to Q, the table and its size, and the size of 30 matches the bytes
  // in FONT.
  ASSERT_EQ(lab.e.LoadFontSubTable_95(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("Q"), u"FontSubTable"), bytes(30, 1));
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("Q"), u"FontSubTableSize"), le32(30));
}

TEST(PrinterDataStore, PerUserNonDeviceData) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(0, 0));
  // The third argument gives Q a different per-user key from P's: the bytes 0x34 0xCD are spelled
  // in hex as the key name 34CD, which the checks below read.
  lab.printer("Q", devmode(0, 0), "\x34\xCD");
  // The size value decides whether there is data to save. With 0 recorded, the three bytes in
  // N_Dev are passed over, and the save still returns 1 with no file written.
  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"N_DevSize", 0);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"N_Dev", "old");
  ASSERT_EQ(lab.e.SaveNoDevUser(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[9], 0u);
  EXPECT_FALSE(lab.has("NONDEV_USER"));

  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"N_DevSize", 3);
  ASSERT_EQ(lab.e.SaveNoDevUser(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[9], 3u);
  ASSERT_EQ(lab.e.LoadNoDevUser(u"Q", lab.dir()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD"), u"N_Dev"), "old");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD"), u"N_DevSize"), le32(3));
}

// Qrl2 printer data with the five user forms' sizes at bytes 1156 to 1195.
std::string qrl2_printer_data(size_t size, uint32_t width, uint32_t height) {
  std::string d = bytes(size, 4);
  // The ten 4-byte fields end at 1156 + 40 = 1196, so a shorter block has no room for them and
  // stays plain filler.
  if (size >= 1196) {
    // Clearing all ten fields first leaves forms 2 to 5 with zero sizes, and the load defines no
    // form for those.
    for (int i = 0; i < 10; ++i) d.replace(1156 + 4 * i, 4, le32(0));
    d.replace(1156, 4, le32(width));
    // The five widths come before the five heights, so the first height lies at 1156 + 5 * 4 =
    // 1176.
    d.replace(1176, 4, le32(height));
  }
  return d;
}

std::vector<pel::SpoolForm> user_forms(const std::string& prefix) {
  std::vector<pel::SpoolForm> out;
  // A match at position 0 means the name starts with the prefix, so forms of other names in the
  // store do not upset the counts.
  for (const auto& f : pel::SpoolStore::forms())
    if (f.name.rfind(prefix, 0) == 0) out.push_back(f);
  return out;
}

TEST(PrinterDataStore, Qrl2PrinterDataDefinesItsUserForms) {
  Lab lab(Kind::Qrl2);
  lab.printer("P", devmode(0, 0));
  // The load puts the form's number, counted from 1, in place of %d, which gives "Qrl2 User 1".
  lab.e.SetFormName(u"Qrl2 User %d");
  const std::string data = qrl2_printer_data(1300, 210000, 297000);
  put_file((lab.folder / "PRINTERDATA").string(), data);
  // No save has run on this object, so the test itself records the length of the file it wrote.
  lab.e.FileSizeInfo[10] = 1300;
  // The second round loads the same data onto an existing form, which must still be found once and
  // not twice.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(lab.e.LoadPrinterData(u"P", lab.dir()), 1) << round;
    const auto forms = user_forms("Qrl2 User");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].name, "Qrl2 User 1");
    EXPECT_EQ(forms[0].width, 210000);
    EXPECT_EQ(forms[0].height, 297000);
  }
  // The second load updated the form: a changed size wins.
  put_file((lab.folder / "PRINTERDATA").string(), qrl2_printer_data(1300, 100000, 150000));
  ASSERT_EQ(lab.e.LoadPrinterData(u"P", lab.dir()), 1);
  EXPECT_EQ(user_forms("Qrl2 User").at(0).width, 100000);

  // A block too short for the sizes defines nothing and is still restored.
  Lab short_lab(Kind::Qrl2);
  short_lab.printer("P", devmode(0, 0));
  short_lab.e.SetFormName(u"Short %d");
  // 1000 bytes end before offset 1156, where the first width would be.
  put_file((short_lab.folder / "PRINTERDATA").string(), bytes(1000, 2));
  short_lab.e.FileSizeInfo[10] = 1000;
  EXPECT_EQ(short_lab.e.LoadPrinterData(u"P", short_lab.dir()), 1);
  EXPECT_TRUE(user_forms("Short").empty());
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PrinterDataSize"), le32(1000));
}

}  // namespace
