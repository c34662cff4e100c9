// pellu save and pellu load: a printer's settings through a folder and its
// setup.ini onto another printer of the fixture model's family.
#include <map>
#include <vector>

#include "drv_test.h"
#include "settingstore_test.h"

namespace {

using namespace store_test;

// Drives the built pellu binary rather than the library: A's settings are planted in the registry,
// saved to a folder, checked in setup.ini and then loaded into B, so the two runs share nothing
// but the folder and the test's own root.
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
    // The last argument is 'A' for one printer and 'B' for the other, so the two devmodes are
    // built from different input and the comparison after the load can name A's as the one
    // expected.
    p.devmode = devmode(40, 20, u"A4", name[0]);
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  // The two bytes of PRNID name the per-user key in hexadecimal: B's 0x34 0xCD is looked up below
  // as "34CD". The printers need different values, or user settings loaded into B could not be
  // told from A's own.
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("A", "PrinterDriverData", "PRNID", {REG_BINARY, "\x12\xAB"}));
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("B", "PrinterDriverData", "PRNID", {REG_BINARY, "\x34\xCD"}));
  // Printer data of 900 bytes lies in two values: the first 768 bytes in PrinterData1 and the
  // remaining 132 in PrinterData2. PrinterDataSize holds the total, which setup.ini has to repeat
  // as PRINTERDATA=900.
  lab.set_data("A", u"PrinterData1", bytes(900, 1).substr(0, 768));
  lab.set_data("A", u"PrinterData2", bytes(900, 1).substr(768));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("A"), u"PrinterDataSize", 900);
  // The size has to agree with the data beside it: "user" is 4 bytes, and setup.ini is expected to
  // say NONDEV_USER=4.
  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"N_DevSize", 4);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"N_Dev", "user");
  // A favourite beside the printer's settings, where the TIFF driver keeps it.
  const std::u16string fav = lab.user_key() + u"\\Favorite";
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, fav.c_str(), u"User 1SelName", u"F"));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, fav.c_str(), u"User 1SelComment", u"C"));
  lab.set_dword(HKEY_CURRENT_USER, fav, u"User 1SelFlag", 1);
  // The text is 11 bytes long, which is the DEVMODE=11 looked for in setup.ini.
  lab.set_bin(HKEY_CURRENT_USER, fav, u"User 1DEVMODE", "favourite's");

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
  // The whole text is compared, so a count that went up, a section added twice or a difference
  // caused by naming the model with --model would show here.
  EXPECT_EQ(read_file(lab.folder / "setup.ini"), ini);

  const std::string out = run(pellu + " load B " + folder + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // Checking the second value proves that the data was split again at byte 768 on the way back; a
  // load that handled just the first part would leave these 132 bytes out.
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B"), u"PrinterData2"), bytes(900, 1).substr(768));
  // The data was saved from A's user key and has to arrive under B's, so the load must take the
  // identifier from the target printer and not from the folder.
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD"), u"N_Dev"), "user");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, lab.user_key(u"34CD") + u"\\Favorite", u"User 1DEVMODE"), "favourite's");
  // The first 80 bytes are left out of the comparison; from there on B's devmode must equal the
  // one A was given, in place of the one B was created with.
  EXPECT_EQ(pel::SpoolStore::printer("B")->devmode.substr(80), devmode(40, 20, u"A4", 'A').substr(80));

  // A model name that is not known ends the load with exit code 2, even though the folder itself
  // has just been loaded with success.
  run(pellu + " load B " + folder + " --model 'No Such Model' 2>&1", &status);
  EXPECT_EQ(status, 2);
}

// pellu in a folder of its own with a model catalogue of one Qrl2 model "M",
// run on the build's libraries.
struct Qrl2Pellu {
  // The copies are made without an overwrite option, so copy_file throws if the files are there
  // already: each object needs a folder that holds no earlier copy.
  explicit Qrl2Pellu(const std::filesystem::path& dir) : folder(dir) {
    std::filesystem::create_directories(folder);
    for (const char* f : {"pellu", "LuSUTINI.so", "LuRes.res"})
      std::filesystem::copy_file(bin_folder() + "/" + f, folder / f);
    // The counts and the section names belong together: Families=1 calls for [Family0] and
    // Entries=1 for [Family0.Entry0]. DispModel and InfModel are both "M", the name under which
    // the test registers its driver.
    put_file(folder / "SUT.INI",
             "[Common]\nVersion=1.00\nFamilies=1\nSpecial=-1\n"
             "[Family0]\nNames=QRL,QRLCHK\nKinds=Qrl2\nOsVersions=,,,1.00,1.00\nEntries=1\n"
             "[Family0.Entry0]\nDrvKind=0\nDrvType=1\nDispModel=M\nInfModel=M\n");
  }
  // The arguments go into the shell line as they are, so a caller must quote any path in them. The
  // library path is set for this one command and does not change the test's own environment.
  std::string run_it(const std::string& args, int* status) const {
    return run("LD_LIBRARY_PATH=" + quoted(bin_folder()) + " " + quoted((folder / "pellu").string()) + " " + args +
                   " 2>&1",
               status);
  }
  std::filesystem::path folder;
};

TEST(PelluSettings, AQrl2DriversUserSettingsTravelByItsInstalledInf) {
  Lab lab(Kind::Qrl2);
  // The installed driver "M" came from m.inf, whose data file is of version 2.5.
  const std::string media = lab.env.dir() / "media";
  // The way through this INF is model "M" to section M1, which names the data file m.dat and, by
  // DataSection, the section D with the driver file.
  put_file(media + "/m.inf",
           "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=Models\n[Models]\n\"M\"=M1\n"
           "[M1]\nDataFile=m.dat\nDataSection=D\n[D]\nDriverFile=m.dll\n");
  // The version given to the data file comes back as the "2.5" in the registry path of the user
  // settings below; the two must be changed together.
  versioned_module(media + "/m.dat", "2.5");
  pel::SpoolDriver d;
  d.name = "M";
  d.driver_path = d.config_file = d.data_file = "m.dat";
  d.inf_path = media + "/m.inf";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, media, &error)) << error;
  WCHAR drivers[TZLU_MAX_PATH] = {}, check[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  // The size is passed in bytes, as the function expects, which is why sizeof is right here
  // although the buffer holds 16-bit characters.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(drivers), sizeof drivers,
                                         &needed));
  lab.e.GetVersionCheckPath(drivers, check);
  std::filesystem::create_directories(n(check));
  // With skip_existing the copy is no error when m.dat is in that folder already; without the
  // option copy_file would throw.
  std::filesystem::copy_file(media + "/m.dat", n(check) + "/m.dat", std::filesystem::copy_options::skip_existing);
  for (const char* name : {"A", "B"}) {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "M";
    p.port = "FILE:";
    p.devmode = devmode(40, 20, u"A4", name[0]);
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  // The path is made of the model, the data file's version and a numbered key for the setting. It
  // names no printer, so a load into B restores the same key that was saved through A, both using
  // driver "M".
  const std::u16string setting = std::u16string(TZLU_REG_QRL2_MAKER) + u"\\M\\UserSetting\\2.5\\flag01";
  ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, setting.c_str(), u"PrintName", u"Posters"));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, setting.c_str(), u"Comment", u"c"));
  lab.set_dword(HKEY_LOCAL_MACHINE, setting, u"ReadOnly", 0);
  lab.set_bin(HKEY_LOCAL_MACHINE, setting, u"DevMode", "setting's devmode");

  const Qrl2Pellu pellu(lab.env.dir() / "tool");
  const std::string folder = quoted(lab.folder.string());
  int status = -1;
  std::string out = pellu.run_it("save A " + folder, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(lab.file("USERDEVMODE_01"), "setting's devmode");
  const std::string ini = read_file(lab.folder / "setup.ini");
  EXPECT_NE(ini.find("[UserSetting01]"), std::string::npos) << ini;

  // With the key deleted, the DevMode read after the load can come from nowhere but the saved
  // folder.
  TzLu_DelRegKey(HKEY_LOCAL_MACHINE, setting.c_str());
  out = pellu.run_it("load B " + folder, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, setting, u"DevMode"), "setting's devmode");

  // A driver that names no INF: the save says its user settings are not carried.
  HKEY key = nullptr;
  ASSERT_TRUE(TzLu_OpenRegDriver(u"M", &key, 0));
  ASSERT_EQ(RegDeleteValueW(key, u"InfPath"), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::filesystem::path other(lab.env.dir() / "other");
  // The load above has put the setting back, so there is one to leave behind. A missing INF does
  // not fail the save: the exit code stays 0 and the message is the sign.
  out = pellu.run_it("save A " + quoted(other.string()), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("names no INF"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(other / "DEVMODE_01"));
}

// Printers A and B of the fixture model, A with printer data worth saving.
void two_printers(Lab& lab, char data = 1) {
  pel::SpoolDriver d;
  d.name = "PEL Wide 7905";
  d.driver_path = d.config_file = d.data_file = "D.so";
  std::string error;
  // The ASSERT macros need a function returning void. A failure here leaves this helper, not the
  // test that called it.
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
  // 300 bytes fit into PrinterData1 alone. The tests tell one save from another by the value of
  // `data`, 1 at first and 7 later.
  lab.set_data("A", u"PrinterData1", bytes(300, data));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("A"), u"PrinterDataSize", 300);
}

// Every file under `dir` by its relative name, with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  // Folders are not recorded, so an empty one makes no difference between two snapshots. Relative
  // names let a snapshot be compared without regard to where the folder lies.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), dir).string()] = read_file(e.path());
  return files;
}

// What a save left beside the folders in `dir`: hidden entries.
std::vector<std::string> hidden(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  // Looks at one level only. The iterator does not deliver "." and "..", so these are not mistaken
  // for hidden entries.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

// A save that cannot write (as on a full disk: no file may grow) fails and
// leaves the earlier save as it was, or no folder at all.
TEST(PelluSettings, ASaveThatFailsHalfWayLeavesTheEarlierSaveOrNothing) {
  Lab lab(Kind::Tiff);
  two_printers(lab);
  const std::string pellu = quoted(bin_folder() + "/pellu");
  // A limit of 0 lets no file grow. The signal sent for exceeding it would kill the process, so it
  // is ignored; pellu inherits that and sees a failing write instead. The limit does not apply to
  // a pipe.
  const std::string full_disk = "trap '' XFSZ; ulimit -f 0; ";
  const std::filesystem::path fresh = lab.env.dir() / "fresh";
  int status = -1;
  std::string out = run(full_disk + pellu + " save A " + quoted(fresh.string()) + " 2>&1", &status);
  EXPECT_NE(status, 0) << out;
  EXPECT_FALSE(std::filesystem::exists(fresh));

  out = run(pellu + " save A " + quoted(lab.folder.string()) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  const auto saved = snapshot(lab.folder);
  ASSERT_TRUE(saved.count("setup.ini"));
  // The data must differ from the saved data, or a save that had wrongly gone through would leave
  // the same bytes and the comparison would prove nothing.
  lab.set_data("A", u"PrinterData1", bytes(300, 7));
  out = run(full_disk + pellu + " save A " + quoted(lab.folder.string()) + " 2>&1", &status);
  EXPECT_NE(status, 0) << out;
  EXPECT_EQ(snapshot(lab.folder), saved);
  // The parent folder is searched because unfinished work may lie beside the target, where the
  // snapshot of the target does not see it.
  EXPECT_EQ(hidden(lab.folder.parent_path()), std::vector<std::string>{});

  out = run(pellu + " load B " + quoted(lab.folder.string()) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // The value is the 1 of the first save, not the 7 now in A's registry: the folder is still
  // complete enough to load after the failed attempt.
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B"), u"PrinterData1"), bytes(300, 1));
  // A save that succeeds replaces the earlier one whole.
  out = run(pellu + " save A " + quoted(lab.folder.string()) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(snapshot(lab.folder), saved);
  EXPECT_EQ(hidden(lab.folder.parent_path()), std::vector<std::string>{});
  out = run(pellu + " load B " + quoted(lab.folder.string()) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B"), u"PrinterData1"), bytes(300, 7));
}

// A folder named relative to the current directory is that folder.
TEST(PelluSettings, ARelativeFolderIsTakenFromTheCurrentDirectory) {
  Lab lab(Kind::Tiff);
  two_printers(lab);
  const std::string pellu = quoted(bin_folder() + "/pellu");
  const std::filesystem::path here = lab.env.dir() / "here";
  // "sub" must be there beforehand: two of the names below lead through it, and the system
  // resolves "sub/.." only if "sub" exists.
  std::filesystem::create_directories(here / "sub");
  for (const std::string relative : {"settings", "./sub/saved", "sub/../other/"}) {
    // The change of directory holds for the shell of that one command, so save and load each need
    // it and the test process stays where it was.
    const std::string cd = "cd " + quoted(here.string()) + " && ";
    int status = -1;
    std::string out = run(cd + pellu + " save A " + quoted(relative) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << relative << ": " << out;
    EXPECT_TRUE(std::filesystem::exists(here / relative / "setup.ini")) << relative;
    out = run(cd + pellu + " load B " + quoted(relative) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << relative << ": " << out;
    EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B"), u"PrinterData1"), bytes(300, 1)) << relative;
  }
}

}  // namespace
