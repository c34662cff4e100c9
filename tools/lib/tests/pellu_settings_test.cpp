// pellu save and pellu load: a printer's settings through a folder and its
// setup.ini onto another printer of the fixture model's family.
#include "settingstore_test.h"

namespace {

using namespace store_test;

TEST(PelluSettings, SaveThenLoadOntoAnotherPrinter) {
  Lab lab(Kind::Tiff);
  pel::SpoolDriver d;
  d.name = "PEL Wide 7905";
  d.driver_path = d.config_file = d.data_file = "D.so";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, lab.env.root() + "/src-D", &error)) << error;
  for (const char* name : {"A", "B"}) {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "PEL Wide 7905";
    p.port = "FILE:";
    p.devmode = devmode(40, 20, u"A4", name[0]);
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("A", "PrinterDriverData", "PRNID", {REG_BINARY, "\x12\xAB"}));
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("B", "PrinterDriverData", "PRNID", {REG_BINARY, "\x34\xCD"}));
  lab.set_data("A", u"PrinterData1", bytes(900, 1).substr(0, 768));
  lab.set_data("A", u"PrinterData2", bytes(900, 1).substr(768));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("A"), u"PrinterDataSize", 900);
  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"N_DevSize", 4);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"N_Dev", "user");
  // A favourite beside the printer's settings.
  const std::u16string fav = lab.user_key() + u"\\Favorite\\UserSel01";
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, fav.c_str(), u"Name", u"F"));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, fav.c_str(), u"Comment", u"C"));
  lab.set_dword(HKEY_CURRENT_USER, fav, u"Flag", 1);
  lab.set_bin(HKEY_CURRENT_USER, fav, u"DEVMODE", "favourite's");

  const std::string pellu = quoted(bin_folder() + "/pellu");
  const std::string folder = quoted(lab.folder.string());
  int status = -1;
  const std::string saved = run(pellu + " save A " + folder + " 2>&1", &status);
  ASSERT_EQ(status, 0) << saved;
  const std::string ini = read_file(lab.folder / "setup.ini");
  EXPECT_NE(ini.find("PRINTERDATA=900"), std::string::npos) << ini;
  EXPECT_NE(ini.find("NONDEV_USER=4"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Favorite01]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DEVMODE=11"), std::string::npos) << ini;
  // A second save keeps no count of the first that the folder lost.
  run(pellu + " save A " + folder + " --model 'PEL Wide 7905' 2>&1", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(read_file(lab.folder / "setup.ini"), ini);

  const std::string out = run(pellu + " load B " + folder + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B"), u"PrinterData2"), bytes(900, 1).substr(768));
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD"), u"N_Dev"), "user");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Favorite\\UserSel01", u"DEVMODE"),
            "favourite's");
  EXPECT_EQ(pel::SpoolStore::printer("B")->devmode.substr(80), devmode(40, 20, u"A4", 'A').substr(80));

  run(pellu + " load B " + folder + " --model 'No Such Model' 2>&1", &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
