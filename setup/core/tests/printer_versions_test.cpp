// Whether the media's driver is newer than the one an installed printer
// uses, read from the printer's driver data file's folder.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "engine/target_printer.h"
#include "platform/spool_store.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;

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
    pel::SpoolDriver d;
    d.name = "PEL A PCL";
    d.driver_path = d.config_file = d.data_file = "model.dat";
    d.dependent_files = {c.file};
    pel::SpoolPort port;
    port.name = "IP_1";
    port.kind = "tcp";
    port.host = "127.0.0.1";
    pel::SpoolPrinter p;
    p.name = "Wide";
    p.port = "IP_1";
    p.driver = "PEL A PCL";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_port(port, &error) && pel::SpoolStore::add_driver(d, src, &error) &&
                pel::SpoolStore::add_printer(p, &error))
        << error;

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

}  // namespace
