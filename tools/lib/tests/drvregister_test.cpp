// Registry values, colour profiles, printers made and re-made, and the
// driver-store road, over the spooler stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lu/dll.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"
#include "platform/icm.h"
#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "platform/spoolerror.h"
#include "platform/winfile.h"
#include "platform/winiprofile.h"
#include "platform/winreg.h"
#include "platform/winspool.h"

namespace {

namespace fs = std::filesystem;

// This file comes from an installed Ghostscript, so the test that copies it is skipped where it
// does not exist.
constexpr char kGsProfile[] = "/usr/share/color/icc/ghostscript/srgb.icc";

// A root at a platform version with one driver "PEL Wide 7905" and the
// ports FILE: and a TCP/IP port; the engine silent.
struct PrinterLab {
  explicit PrinterLab(const std::string& version = "10.0") : v(version) {
    TzLu_SetExitCode(0);
    e.SetSilentMode(1);
    e.SetSUTINIDataIntercace(&families);
    e.SetDrvKind(0);
    const std::string src = v.env.root() + "/src";
    // The store only needs a file to exist under this name; one dummy module serves as driver,
    // settings and data file alike.
    put_file(src + "/pelrender.so", "module");
    pel::SpoolDriver d;
    d.name = "PEL Wide 7905";
    d.driver_path = d.config_file = d.data_file = "pelrender.so";
    std::string error;
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    pel::SpoolPort p;
    p.name = "IP_127.0.0.1";
    p.kind = "tcp";
    p.host = "127.0.0.1";
    p.monitor = "Standard TCP/IP Port";
    EXPECT_TRUE(pel::SpoolStore::add_port(p, &error)) << error;
    // The INF does not exist yet. Only the model and the path are set here, and a test calls inf()
    // before any step that reads the file.
    lu_select(e, "PEL Wide 7905", inf_path());
  }
  std::string inf_path() const { return v.env.dir().path() + "/media/pel.inf"; }
  // The INF of the selected model: its install section's lines, the rest.
  void inf(const std::string& install, const std::string& more = "") const {
    // Each call replaces the whole INF. The install text becomes the lines of [PW], while more
    // must consist of complete sections ending in a line break, because [Strings] follows it
    // directly.
    put_file(inf_path(), "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\n%Maker%=PEL\n[PEL]\n"
                         "\"PEL Wide 7905\" = PW\n[PW]\n" +
                             install + "\n" + more + "[Strings]\nMaker=\"PEL\"\n");
  }
  void printer(const std::string& name) const {
    // The printer goes straight into the store without the engine, so a test can start from
    // printers the engine did not make.
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "PEL Wide 7905";
    p.port = "FILE:";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  // The default printer, read from the profile as name, winspool and port, for example
  // First,winspool,IP_127.0.0.1.
  static std::string device() {
    WCHAR out[512] = {};
    GetProfileStringW(u"windows", u"device", u"", out, 512);
    return n(out);
  }
  // The order of these members counts: v sets up the root and its version before the engine is
  // built, and the engine goes before the families it points to.
  VersionEnv v;
  LuFamilies families{1};
  CTzLuInst e;
};

std::string reg_string(HKEY root, const std::u16string& key, const char16_t* name) {
  // The buffer starts zeroed, so if nothing is written to it the result is an empty string.
  WCHAR out[TZLU_MAX_PATH] = {};
  TzLu_GetRegString(root, key.c_str(), name, out, TZLU_MAX_PATH);
  return n(out);
}

// The lines are carried out one by one and nothing is taken back: when the second names an unknown
// root, the call fails but the first line's value stays.
TEST(AddRegistry, LinesWrittenUpToABadOne) {
  struct Case {
    const char* what;
    const char* install;
    const char* lines;
    bool result;
    int exitCode;
    bool firstWritten, secondWritten;
  } cases[] = {
      {"no AddReg", "DataFile=a.ddd", "", true, 0, false, false},
      {"two good lines", "AddReg=R", "HKLM,\"Software\\PEL\\A\",\"Model\",0,\"one\"\nHKCU,\"Software\\PEL\\B\",\"Model\",0,\"two\"\n",
       true, 0, true, true},
      {"another root on the second line", "AddReg=R",
       "HKLM,\"Software\\PEL\\A\",\"Model\",0,\"one\"\nHKXX,\"Software\\PEL\\B\",\"Model\",0,\"two\"\n", false,
       TZLU_EXIT_MISSING_FILE, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterLab lab;
    lab.inf(c.install, std::string("[R]\n") + c.lines);
    EXPECT_EQ(lab.e.AddRegistry(), c.result);
    EXPECT_EQ(TzLu_GetExitCode(), c.exitCode);
    // The comparison itself is compared with the flag, so a value that must not be there is
    // checked just as strictly as one that must.
    EXPECT_EQ(reg_string(HKEY_LOCAL_MACHINE, u"Software\\PEL\\A", u"Model") == "one", c.firstWritten);
    EXPECT_EQ(reg_string(HKEY_CURRENT_USER, u"Software\\PEL\\B", u"Model") == "two", c.secondWritten);
  }
}

TEST(ColourProfile, InstalledAndAssociatedWithEveryPrinterOfTheDriver) {
  if (!fs::exists(kGsProfile)) GTEST_SKIP() << "no Ghostscript profile";
  PrinterLab lab;
  // The profile's name stands only in the copy section, so the engine has to find it by way of
  // CopyFiles.
  lab.inf("CopyFiles=PW_COLOR", "[DestinationDirs]\nPW_COLOR=66003\n[PW_COLOR]\npel.icm\n");
  lab.printer("One");
  lab.printer("Two");
  const std::string colour = lab.v.env.root() + "/spool/drivers/color";
  fs::create_directories(colour);
  // The step under test does not copy the profile; it expects the file in the colour folder
  // already, as put here.
  fs::copy_file(kGsProfile, colour + "/pel.icm");
  ASSERT_TRUE(lab.e.InstallAndAssociateColorProfile());
  // Both printers use the driver and neither is named in the call, so the engine must find them
  // itself.
  for (const char16_t* printer : {u"One", u"Two"}) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(printer, &h, nullptr));
    DWORD type = 0, need = 0;
    WCHAR data[64] = {};
    // The room is given in bytes, not characters: sizeof data is 128 for 64 characters of two
    // bytes.
    EXPECT_EQ(GetPrinterDataExW(h, u"ColorProfiles", u"Associated", &type, reinterpret_cast<BYTE*>(data), sizeof data,
                                &need),
              ERROR_SUCCESS);
    EXPECT_EQ(n(data), "pel.icm");
    ClosePrinter(h);
  }
  // The colour engine's own tool reads the installed file.
  int status = -1;
  // Input comes from /dev/null so that the tool ends at once instead of waiting for colours to be
  // typed.
  run("transicc -i " + quoted(colour + "/pel.icm") + " -o '*sRGB' </dev/null >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);

  // A file the colour engine cannot open is refused with the system's code.
  put_file(colour + "/bad.icm", "not a profile");
  TzLu_SetExitCode(0);
  // Only the bare name is passed although the file lies in the colour folder, so the name is taken
  // relative to that folder.
  EXPECT_EQ(lab.e.InstallColorProfile(u"bad.icm"), 0);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_SYSTEM);
}

TEST(ColourProfile, NoneOrAKindWithoutColourNeedsNothing) {
  struct Case {
    const char* version;
    const char* install;
  } cases[] = {{"10.0", "CopyFiles=@pelrender.dll"}, {"4.0", "CopyFiles=PW_COLOR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    PrinterLab lab(c.version);
    // No missing.icm exists anywhere. In the first case CopyFiles does not lead to its section; in
    // the second it does, and success shows that this kind never asks for the file.
    lab.inf(c.install, "[DestinationDirs]\nPW_COLOR=66003\n[PW_COLOR]\nmissing.icm\n");
    lab.printer("One");
    EXPECT_TRUE(lab.e.InstallAndAssociateColorProfile());
    EXPECT_EQ(TzLu_GetExitCode(), 0);
  }
}

TEST(OemUrl, ManufacturerAndAddressInTheDriversKey) {
  PrinterLab lab;
  // The left side is a string key: %Maker% becomes PEL through [Strings], and that result is what
  // the Manufacturer value must hold.
  lab.inf("DataFile=a.ddd", "[OEM URLS]\n%Maker%=\"https://pel.example/drivers\"\n");
  ASSERT_TRUE(lab.e.SetUrl());
  const std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\"
                             u"Version-3\\PEL Wide 7905";
  EXPECT_EQ(reg_string(HKEY_LOCAL_MACHINE, key, u"Manufacturer"), "PEL");
  EXPECT_EQ(reg_string(HKEY_LOCAL_MACHINE, key, u"OEM URL"), "https://pel.example/drivers");
  // Without an address nothing is needed.
  lab.inf("CopyFiles=@pelrender.dll");
  EXPECT_TRUE(lab.e.SetUrl());
}

// The first printer made becomes the default and a second one leaves that choice alone, at each
// version. Only the attribute bit depends on the version: set at 5.1 and 10.0, clear at 4.0.
TEST(CreatePrinter, DefaultAndAttributesByKind) {
  struct Case {
    const char* version;
    DWORD attributes;
  } cases[] = {{"5.1", 0x200}, {"10.0", 0x200}, {"4.0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    PrinterLab lab(c.version);
    lab.inf("CopyFiles=@pelrender.dll");
    ASSERT_EQ(lab.e.CreatePrinter(u"First", u"IP_127.0.0.1", u"the first"), 1) << GetLastError() << " " << TzLu_GetExitCode();
    EXPECT_EQ(PrinterLab::device(), "First,winspool,IP_127.0.0.1");
    ASSERT_EQ(lab.e.CreatePrinter(u"Second", u"FILE:", u""), 1);
    EXPECT_EQ(PrinterLab::device(), "First,winspool,IP_127.0.0.1");
    auto p = pel::SpoolStore::printer("First");
    ASSERT_TRUE(p);
    // The mask limits the comparison to this one bit, so other attributes the printer may have do
    // not matter.
    EXPECT_EQ(p->attributes & 0x200, c.attributes);
    EXPECT_EQ(p->comment, "the first");
    EXPECT_EQ(p->driver, "PEL Wide 7905");
  }
}

// The 9x kinds' last step: the driver makes the printer's default device mode.
TEST(CreatePrinter, TheDefaultDeviceModeOfTheNineXKinds) {
  PrinterLab lab;
  // A driver whose settings module answers for its device mode.
  const std::string src = lab.v.env.root() + "/fake";
  std::filesystem::create_directories(src);
  // The resource file is copied along with the two modules, although the driver's record below
  // does not name it.
  for (const char* f : {"pel_refdrv.so", "fakeui.so", "fakeui.res"})
    std::filesystem::copy_file(bin_folder() + "/" + f, src + "/" + f);
  put_file(src + "/fake.dat", "data");
  pel::SpoolDriver d;
  d.name = "Fake";
  d.driver_path = "pel_refdrv.so";
  d.config_file = "fakeui.so";
  d.data_file = "fake.dat";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  pel::SpoolPrinter p;
  p.name = "Old";
  p.driver = "Fake";
  p.port = "FILE:";
  ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  // Set by hand after the store is filled: the root stays at 10.0 and only the engine takes the 9x
  // road.
  lab.e.OS = TZLU_OS_WIN98;
  TzLu_SetExitCode(0);
  EXPECT_EQ(lab.e.SetDefaultDevmode_95(u"Old"), 1);
  EXPECT_EQ(TzLu_GetExitCode(), 0);
  // A printer that does not exist makes the call return 0 with the system's exit code, where
  // success left the code at 0.
  EXPECT_EQ(lab.e.SetDefaultDevmode_95(u"Missing"), 0);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_SYSTEM);
}

// Creating a printer under a name in use replaces the old one together with its user settings. If
// the new one is refused, the printer that was there just before must be back.
TEST(CreatePrinter, ReplacesAPrinterAndGivesItBackWhenRefused) {
  PrinterLab lab;
  lab.inf("CopyFiles=@pelrender.dll");
  lab.printer("Old");
  // The per-user settings key of the old printer goes with it.
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("Old", "PrinterDriverData", "PrnID", {REG_BINARY, "\x12\xAB"}));
  // The key's last part is the PrnID data written as hexadecimal digits: the bytes 0x12 and 0xAB
  // give 12AB.
  const std::u16string settings = u"Software\\Corvane\\Printer Driver Data\\12AB";
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, settings.c_str(), u"Kept", u"1"));
  ASSERT_EQ(lab.e.CreatePrinter(u"Old", u"IP_127.0.0.1", u"new"), 1);
  EXPECT_EQ(pel::SpoolStore::printer("Old")->port, "IP_127.0.0.1");
  EXPECT_FALSE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, settings.c_str()));

  // An unknown port: exit code 5, and the printer it replaced is back.
  EXPECT_EQ(lab.e.CreatePrinter(u"Old", u"IP_10.9.9.9", u"refused"), 0);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_PRINTER);
  auto back = pel::SpoolStore::printer("Old");
  ASSERT_TRUE(back);
  // What comes back is the printer of the second creation, with its TCP/IP port and the comment
  // "new", not the first one on FILE:.
  EXPECT_EQ(back->port, "IP_127.0.0.1");
  EXPECT_EQ(back->comment, "new");
}

TEST(RemakePrinter, SameSettingsAndDefaultOrTheOldOneBack) {
  PrinterLab lab;
  lab.inf("CopyFiles=@pelrender.dll");
  ASSERT_EQ(lab.e.CreatePrinter(u"Main", u"IP_127.0.0.1", u"kept comment"), 1);
  ASSERT_EQ(lab.e.RemakePrinter(u"Main"), 1);
  auto p = pel::SpoolStore::printer("Main");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->comment, "kept comment");
  EXPECT_EQ(p->port, "IP_127.0.0.1");
  // The old printer was the default, so the remade one has to be made the default again.
  EXPECT_EQ(PrinterLab::device(), "Main,winspool,IP_127.0.0.1");

  // The failure is armed for the next added printer only, so it strikes the remake and not a later
  // attempt to give the old printer back.
  pel_fail_next_add_printer(ERROR_ACCESS_DENIED);
  EXPECT_EQ(lab.e.RemakePrinter(u"Main"), 0);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_PRINTER);
  p = pel::SpoolStore::printer("Main");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->comment, "kept comment");

  // The failed remake above left its own code, so it is cleared to show that the next one comes
  // from the unknown printer.
  TzLu_SetExitCode(0);
  EXPECT_EQ(lab.e.RemakePrinter(u"Nobody"), 0);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_SYSTEM);
}

TEST(DriverStore, PackageRegisteredAndInstalled) {
  LuMedia media;
  const std::string disk = media.generate("m", "plain");
  ASSERT_FALSE(disk.empty());
  TzLu_SetExitCode(0);
  CTzLuInst e;
  e.SetSilentMode(1);
  lu_select(e, "PEL Wide 7905", disk + "/pelwide.inf");
  ASSERT_TRUE(e.RegisterDriverOnDriverStore()) << TzLu_GetExitCode() << " " << GetLastError();
  // Registering fills StoreInfPath. A copy is kept because the refused package at the end must
  // leave the path as it is now.
  const std::string store = n(e.StoreInfPath);
  // The INF's copy in the Windows INF folder, as SetupCopyOEMInfW names it.
  EXPECT_EQ(fs::path(store).parent_path(), fs::path(media.env().root() + "/inf")) << store;
  EXPECT_TRUE(fs::exists(store));
  ASSERT_TRUE(e.InstallDriverFromPackage());
  auto d = pel::SpoolStore::driver("PEL Wide 7905");
  ASSERT_TRUE(d);
  EXPECT_EQ(fs::path(d->driver_path).filename(), "pelrender.dll");
  EXPECT_EQ(d->version, "1.10.0.0");

  // A package whose catalog does not match is refused; the store path stays.
  put_file(disk + "/pelwide.inf", read_file(disk + "/pelwide.inf") + "; changed\r\n");
  // The line added to the INF is only a comment, but the catalog covers the file's bytes, so any
  // change breaks the match.
  TzLu_SetExitCode(0);
  EXPECT_FALSE(e.RegisterDriverOnDriverStore());
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_SYSTEM);
  EXPECT_EQ(n(e.StoreInfPath), store);
}

// A package the spooler refuses to install from does not stay staged (its
// store folder and its oemN.inf go), and the box says why.
TEST(DriverStore, ARefusedPackageIsUnstagedAndTheBoxSaysWhy) {
  // The message boxes are read from a log in the temporary folder at the end, and a folder of its
  // own keeps those of other tests out.
  OwnTmpDir tmp;
  LuMedia media;
  const std::string disk = media.generate("m", "plain");
  ASSERT_FALSE(disk.empty());
  TzLu_SetExitCode(0);
  CTzLuInst e;
  // Silent mode has to be off here, as this test checks the text of the box.
  e.SetSilentMode(0);
  lu_select(e, "PEL Wide 7905", disk + "/pelwide.inf");
  ASSERT_TRUE(e.RegisterDriverOnDriverStore()) << TzLu_GetExitCode();
  const std::string oem = n(e.StoreInfPath);
  ASSERT_TRUE(fs::exists(oem));
  const std::string store = media.env().root() + "/spool/driverstore";
  // Names that start with a dot are not counted as packages. The folder must exist, so this is
  // called only after a package has been registered.
  const auto packages = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(store))
      if (entry.path().filename().string()[0] != '.') ++count;
    return count;
  };
  ASSERT_EQ(packages(), 1);
  // The package offers no such model: the spooler refuses it.
  const std::u16string other = u"PEL Wide 9999";
  // The name is written straight into the engine's buffer, with its closing zero through size() +
  // 1, so that the package staged above stays the current one while the model no longer fits it.
  std::copy(other.c_str(), other.c_str() + other.size() + 1, e.ModelName);
  EXPECT_FALSE(e.InstallDriverFromPackage());
  // The refusal must clear both traces of the staging: the INF's copy and the package folder,
  // which brings the count from 1 back to 0.
  EXPECT_FALSE(fs::exists(oem));
  EXPECT_EQ(packages(), 0);
  EXPECT_FALSE(pel::SpoolStore::driver("PEL Wide 9999"));
  WCHAR temp[TZLU_MAX_PATH] = {};
  const DWORD length = GetTempPathW(TZLU_MAX_PATH, temp);
  const std::string boxes = read_file(length ? n(temp) + "/msgbox.log" : std::string());
  EXPECT_NE(boxes.find("The printer driver is not known."), std::string::npos) << boxes;
}

}  // namespace
