// Installing the driver work list: the method per Windows version, the
// result bits, the 32-bit driver for shares and the restart bit.
#include <gtest/gtest.h>

#include <filesystem>

#include "core_test_util.h"
#include "engine/driver_install.h"
#include "platform/winreg.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;

// Stands in for a program that left a file operation for the next start. The function returns void
// because ASSERT_EQ leaves it with a plain return; a failure here marks the test as failed but
// does not stop the calling loop.
void queueRename() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            0);
  // The registry value is a list of pairs, source then target, and an empty target means delete.
  // The ten characters of the path are followed by two written nulls and the literal's own: the
  // end of the source, the empty target and the end of the list. That makes 13 units, and sizeof
  // passes all 26 bytes.
  const char16_t value[] = u"\\??\\/tmp/a\0\0";
  ASSERT_EQ(RegSetValueExW(key, u"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                           reinterpret_cast<const BYTE*>(value), sizeof value),
            0);
  RegCloseKey(key);
}

TEST(CoreDriverInstall, ResultsOfTheWorkList) {
  struct Case {
    const char* name;
    // Version 100 installs through the driver store and 51, Windows XP, through printui.
    // Environment 6 is 64-bit Windows and 3 is 32-bit.
    int version, environment;
    bool renames;
    // The numbers after the INF path go by position: the driver type, 1 for a share, the
    // environment flag (4 asks for the 32-bit driver too) and 1 for a driver already installed.
    std::vector<DriverEntry> entries;
    // Keyed by driver name, with "|32" added for the 32-bit driver of a share, so one case can let
    // the first install pass and fail only the second.
    std::map<std::string, LONG> storeResults;
    LONG printUiResult;
    // A failed main driver gives its own code as the result, while a failed 32-bit driver adds
    // only bit 0x4: the store's 5 does not show. The restart bit needs an install, as the empty
    // list gives 0 although a rename is queued.
    LONG want;
    // The expected calls in order. A store line is name|INF|flag, with flag 1 for the 32-bit
    // driver, and "@" stands for the medium's folder. A printui line is name|environment.
    std::vector<std::string> store, printUi;
  } cases[] = {
      {"nothing to install", 100, 6, true, {}, {}, 0, 0, {}, {}},
      {"a failing second entry ends the list", 100, 6, false,
       {{u"Model A", u"one", u"/m/one.inf", 1}, {u"Model A", u"two", u"/m/two.inf", 1},
        {u"Model A", u"three", u"/m/three.inf", 1}},
       {{"two", static_cast<LONG>(0x80000100u)}}, 0, static_cast<LONG>(0x80000100u),
       {"one|/m/one.inf|0", "two|/m/two.inf|0"}, {}},
      {"renames pending: restart", 100, 6, true, {{u"Model A", u"one", u"/m/one.inf", 1}}, {}, 0, 0x10000000,
       {"one|/m/one.inf|0"}, {}},
      {"an installed driver is not installed again", 100, 6, false,
       {{u"Model A", u"one", u"/m/one.inf", 1, 0, 0, 1}}, {}, 0, 0, {}, {}},
      {"the 32-bit driver of a share fails: bit 4", 100, 6, false,
       {{u"Model A", u"PEL A PCL", u"/m/one.inf", 1, 1, 4}}, {{"PEL A PCL|32", 5}}, 0, 0x4,
       {"PEL A PCL|/m/one.inf|0", "PEL A PCL|@\\drv\\x86\\oem32.inf|1"}, {}},
      {"no 32-bit driver without the environment flag", 100, 3, false,
       {{u"Model A", u"PEL A PCL", u"/m/one.inf", 1, 1, 0}}, {}, 0, 0, {"PEL A PCL|/m/one.inf|0"}, {}},
      {"XP 64-bit: printui for Windows x64", 51, 6, false, {{u"Model A", u"one", u"/m/one.inf", 1}}, {}, 0, 0, {},
       {"one|Windows x64"}},
      {"XP 32-bit: printui for Windows NT x86", 51, 3, false, {{u"Model A", u"one", u"/m/one.inf", 1}}, {}, 0, 0,
       {}, {"one|Windows NT x86"}},
      {"printui fails", 51, 3, false, {{u"Model A", u"one", u"/m/one.inf", 1}}, {}, 1,
       static_cast<LONG>(0x88000000u), {}, {"one|Windows NT x86"}},
      {"XP 64-bit share: the 32-bit driver through printui too", 51, 6, false,
       {{u"Model A", u"PEL A PCL", u"/m/one.inf", 1, 1, 4}}, {}, 0, 0, {},
       {"PEL A PCL|Windows x64", "PEL A PCL|Windows NT x86"}},
      {"printui without an INF", 51, 6, false, {{u"Model A", u"one", u"", 1}}, {}, 0,
       static_cast<LONG>(0x80000001u), {}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootEnv env;
    const std::string cfg = env.dir() / "medium/cfg";
    coretest::writeFile(cfg + "/pelmn.ini", coretest::modelIni());
    // Queued before the installer exists, so the rename is already pending whenever the installer
    // looks for it.
    if (c.renames) queueRename();
    coretest::FakeSystem system;
    system.storeResults = c.storeResults;
    system.printUiResult = c.printUiResult;
    CModelTables tables(c.environment, c.version);
    tables.SetDriverIniPath(u16(cfg + "/pelmn.ini"));
    CDriverInstaller installer(system, tables, c.version, c.environment);
    EXPECT_EQ(installer.InstallAll(c.entries), c.want);
    // The medium's folder is known only at run time, so "@" is filled in here, which is why the
    // loop takes its cases by non-const reference.
    for (std::string& s : c.store)
      if (size_t at = s.find('@'); at != std::string::npos) s.replace(at, 1, env.dir() / "medium");
    EXPECT_EQ(system.storeInstalls, c.store);
    // Compared in every case, so the store cases also prove that printui was not called, and the
    // printui cases that the store was not.
    EXPECT_EQ(system.printUiInstalls, c.printUi);
  }
}

// Before Vista the share's 32-bit driver needs the version folder of the
// 32-bit driver directory; on a 64-bit system nothing is made.
TEST(CoreDriverInstall, VersionFolderOfTheDriverDirectory) {
  for (int environment : {3, 6}) {
    SCOPED_TRACE(environment);
    RootEnv env;
    const std::string cfg = env.dir() / "medium/cfg";
    coretest::writeFile(cfg + "/pelmn.ini", coretest::modelIni());
    coretest::FakeSystem system;
    CModelTables tables(environment, 51);
    tables.SetDriverIniPath(u16(cfg + "/pelmn.ini"));
    CDriverInstaller installer(system, tables, 51, environment);
    // The spooler's driver folders, there as on any system.
    const std::string x86 = env.root() + "/spool/drivers/W32X86";
    // Made without the "3" folder inside, so that finding it below shows that the install created
    // it.
    std::filesystem::create_directories(x86);
    std::filesystem::create_directories(env.root() + "/spool/drivers/x64");
    DriverEntry entry{u"Model A", u"PEL A PCL", u"/m/one.inf", 1, 1, 4};
    EXPECT_EQ(installer.InstallSharingDriver(&entry), 0);
    ASSERT_TRUE(installer.ReadDriverDirectories());
    EXPECT_EQ(installer.DriverDirectory(), u16(environment == 6 ? env.root() + "/spool/drivers/x64" : x86));
    EXPECT_EQ(std::filesystem::is_directory(x86 + "/3"), environment == 3);
    EXPECT_EQ(installer.CreateDriverVersionFolder(3), 1);  // there already, or nothing to make
  }
}

}  // namespace
