// Whether the media's driver is newer than the one an installed printer
// uses, read from the printer's driver data file's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "core_test_util.h"
#include "engine/driver_versions.h"
#include "engine/target_printer.h"
#include "platform/spool_store.h"
#include "root_env.h"
#include "system/file_version.h"

namespace {

using namespace setupcore;
using coretest::u16;

// The spooler's printer "Wide" on a TCP port with the media's driver
// "PEL A PCL", installed from SRC with FILE beside its data file; the
// spooler's error, empty when it took all three.
std::string addWidePrinter(const std::string& src, const std::string& file) {
  pel::SpoolDriver d;
  d.name = "PEL A PCL";
  d.driver_path = d.config_file = d.data_file = "model.dat";
  d.dependent_files = {file};
  pel::SpoolPort port;
  port.name = "IP_1";
  port.kind = "tcp";
  port.host = "127.0.0.1";
  pel::SpoolPrinter p;
  p.name = "Wide";
  p.port = "IP_1";
  p.driver = "PEL A PCL";
  std::string error;
  if (pel::SpoolStore::add_port(port, &error) && pel::SpoolStore::add_driver(d, src, &error) &&
      pel::SpoolStore::add_printer(p, &error))
    return "";
  return error.empty() ? "refused" : error;
}

TEST(CoreVersions, MediaDriverAgainstAnInstalledPrinter) {
  struct Case {
    const char* name;
    std::string infVersion;  // empty: none
    const char* file;        // in the installed driver's folder
    const char* contents;
    const char* printer;
    int want;
  } cases[] = {
      {"media 1.2 newer than 1.1", "", "pelrm.so", "version=1.1", "Wide", 1},
      {"the same version", "", "pelrm.so", "version=1.2.0", "Wide", 0},
      {"installed newer", "", "pelrm.so", "version=1.3", "Wide", 0},
      {"INF 1.10.0.0 newer than 1.9.0.0", "04/01/2013,1.10.0.0", "pelrm.so", "version=1.9.0.0", "Wide", 1},
      {"the folder lacks the file", "", "other.so", "version=1.1", "Wide", 0},
      {"no version resource", "", "pelrm.so", "plain", "Wide", 0},
      {"no such printer", "", "pelrm.so", "version=1.1", "Nobody", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootEnv env;
    const std::string cfg = env.dir() / "medium/cfg";
    coretest::writeFile(cfg + "/pelmn.ini", coretest::modelIni() + "[Logging]\nLogEnabled=ON\n");
    if (!c.infVersion.empty())
      coretest::writeFile(env.dir() / "medium/drv/x64/oemsetup.inf", "[Version]\nDriverVer=" + c.infVersion + "\n");
    const std::string src = env.dir() / "src";
    coretest::writeFile(src + "/model.dat", "data");
    coretest::writeFile(src + "/" + c.file, c.contents);
    ASSERT_EQ(addWidePrinter(src, c.file), "");

    std::filesystem::create_directories(env.dir() / "host");
    coretest::FakeSystem system;
    CTargetPrinter engine(system, u16(env.dir() / "host/pelinstall"));
    std::vector<PhysicalPrinterInfo> none;
    std::vector<LogicalPrinterInfo> noneL;
    ASSERT_TRUE(engine.InitializePrinterInfo(none, noneL, u16(cfg + "/pelmn.ini").c_str(), 0));
    EXPECT_EQ(engine.CompareVersionOfPrinterDriver(u"Model A", u16(c.printer), u"PCL"), c.want);
    for (const std::string& copy : system.expandedInto) EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
    if (c.want == 1 && c.infVersion.empty()) {
      const std::string log = read_file(env.dir() / "host/log/sclg.log");
      EXPECT_NE(log.find("    CTargetPrinter::CompareVersionOfPrinterDriver start\r\n"), std::string::npos) << log;
      EXPECT_NE(log.find("    szUpdateVersion = 1.2, szCurrentVersion = 1.1\r\n"), std::string::npos) << log;
    }
  }
}

// A copy of a test module whose version resource pelrc compiled from a
// script with this FileVersion under the given language and code page.
std::string versionedModule(const std::string& folder, const std::string& name, const char* fileVersion,
                            const char* translation, const char* blockName) {
  const std::string rc = folder + "/" + name + ".rc", bin = folder + "/" + name + ".bin",
                    module = folder + "/" + name;
  coretest::writeFile(rc, std::string("1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n") +
                              "    BLOCK \"" + blockName + "\"\n    BEGIN\n      VALUE \"FileVersion\", \"" +
                              fileVersion + "\"\n    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n" +
                              "    VALUE \"Translation\", " + translation + "\n  END\nEND\n");
  std::filesystem::copy_file(PEL_SETUPCORE_TEST_MODULES "/setupcore_vdm.so", module);
  const std::string command = std::string("'") + PEL_RC + "' --version-block '" + rc + "' '" + bin +
                              "' && objcopy --update-section .pelversion='" + bin + "' '" + module + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return module;
}

// The UTF-16LE text as it lies in a version block.
std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// The machine's own answers: the installed driver file carries a real
// version resource, read through the platform's version calls.
TEST(CoreVersions, FileVersionOfARealVersionResource) {
  struct Case {
    const char* name;
    const char* mediaVersion;  // the model's VER key
    const char* infVersion;    // the INF's DriverVer; null: no INF
    int want;
  } cases[] = {
      {"media 1.9.0.0 is older than 1.10.0.0", "1.9.0.0", nullptr, 0},
      {"media 1.10 equals 1.10.0.0", "1.10", nullptr, 0},
      {"media 1.10.0.1 is newer", "1.10.0.1", nullptr, 1},
      {"the INF's 1.11 wins over the VER key's 1.9.0.0", "1.9.0.0", "04/01/2013,1.11", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootEnv env;
    const std::string cfg = env.dir() / "medium/cfg";
    const std::string ini = std::regex_replace(coretest::modelIni(), std::regex("PCLx643VER=1\\.2,"),
                                               std::string("PCLx643VER=") + c.mediaVersion + ",");
    coretest::writeFile(cfg + "/pelmn.ini", ini);
    if (c.infVersion)
      coretest::writeFile(env.dir() / "medium/drv/x64/oemsetup.inf", std::string("[Version]\nDriverVer=") + c.infVersion + "\n");
    const std::string src = env.dir() / "src";
    coretest::writeFile(src + "/model.dat", "data");
    versionedModule(src, "pelrm.so", "1.10.0.0", "0x409, 1200", "040904B0");
    ASSERT_EQ(addWidePrinter(src, "pelrm.so"), "");
    std::filesystem::create_directories(env.dir() / "host");
    CTargetPrinter engine(MachineCoreSystem(), u16(env.dir() / "host/pelinstall"));
    std::vector<PhysicalPrinterInfo> none;
    std::vector<LogicalPrinterInfo> noneL;
    ASSERT_TRUE(engine.InitializePrinterInfo(none, noneL, u16(cfg + "/pelmn.ini").c_str(), 0));
    EXPECT_EQ(engine.CompareVersionOfPrinterDriver(u"Model A", u"Wide", u"PCL"), c.want);
  }
}

// The text is taken from the language and code page the resource lists,
// whichever they are; objcopy, reading the section on its own, shows the
// text is in the file as written.
TEST(CoreVersions, FileVersionTextFollowsTheTranslation) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* translation;
    const char* block;
    const char* want;
  } cases[] = {
      {"English, Unicode", "0x409, 1200", "040904B0", "1.10.0.0"},
      {"Japanese, code page 932", "0x411, 932", "041103A4", "1.10.0.0"},
      {"a translation without its block", "0x411, 932", "040904B0", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string module = versionedModule(dir.path(), "m" + std::to_string(++n) + ".so", "1.10.0.0",
                                               c.translation, c.block);
    const std::string section = module + ".section";
    ASSERT_EQ(std::system(("objcopy --dump-section .pelversion='" + section + "' '" + module + "' '" + module +
                           ".scratch'").c_str()),
              0);
    EXPECT_NE(read_file(section).find(utf16le("1.10.0.0")), std::string::npos);
    EXPECT_EQ(coretest::u8(FileVersionText(u16(module))), c.want);
  }
  EXPECT_EQ(FileVersionText(u16(dir.path() + "/missing.so")), u"");
  coretest::writeFile(dir.path() + "/plain.so", "plain");
  EXPECT_EQ(FileVersionText(u16(dir.path() + "/plain.so")), u"");
}

// A driver file kept only in its compressed form ("pelrm.so_", made by
// mscompress) is expanded by the platform into a temporary copy, read, and
// the copy is gone afterwards.
TEST(CoreVersions, CompressedDriverFileExpandedForItsVersion) {
  if (std::system("command -v mscompress > /dev/null 2>&1") != 0) GTEST_SKIP() << "mscompress missing";
  RootEnv env;
  const std::string tmp = env.dir() / "tmp", src = env.dir() / "src";
  std::filesystem::create_directories(tmp);
  std::filesystem::create_directories(src);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::string module = versionedModule(src, "pelrm.so", "1.10.0.0", "0x409, 1200", "040904B0");
  ASSERT_EQ(std::system(("mscompress '" + module + "' && rm '" + module + "'").c_str()), 0);
  std::u16string version;
  EXPECT_TRUE(GetFileVersionString(MachineCoreSystem(), u16(src) + u"\\pelrm.so", &version));
  EXPECT_EQ(version, u"1.10.0.0");
  // The platform's per-user temporary folder stays; no file is left in it.
  for (const auto& e : std::filesystem::recursive_directory_iterator(tmp))
    if (!e.is_directory()) ADD_FAILURE() << "left: " << e.path();
  if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
