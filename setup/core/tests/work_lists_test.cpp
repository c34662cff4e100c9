// The printers to create and the drivers to install, built from the
// caller's records; the version tests that decide whether a driver is
// installed already.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "engine/driver_versions.h"
#include "engine/target_printer.h"
#include "platform/spool_store.h"
#include "root_env.h"
#include "system/windows_version.h"

namespace {

using namespace setupcore;
using coretest::logical;
using coretest::physical;
using coretest::u16;

// The default machine runs version 10.0 with the shared model INI; tests pass their own version or
// INI where the outcome depends on it. The cfg path is built from env, so env must stay the first
// member.
struct Machine {
  RootEnv env;
  std::string cfg = env.dir() / "medium/cfg";
  coretest::FakeSystem system;
  explicit Machine(const std::string& version = "10.0", const std::string& ini = coretest::modelIni()) {
    coretest::writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=" + version + "\n");
    coretest::writeFile(cfg + "/pelmn.ini", ini);
  }
  std::u16string ini() const { return u16(cfg + "/pelmn.ini"); }
};

TEST(CoreWorkLists, PrintersAndDrivers) {
  Machine m;
  CTargetPrinter engine(m.system, u16(m.env.dir() / "host/pelinstall"));
  std::vector<PhysicalPrinterInfo> p = {physical("Model A"), physical("Unknown"), physical("Model B")};
  // The third argument is the index of the owning physical record. Of the seven records three drop
  // out: X1 belongs to a model the INI does not know, "skipped" is deselected below, and owner 9
  // lies beyond the three physical records. That leaves the 4 expected from GetInstallNumber.
  std::vector<LogicalPrinterInfo> l = {
      logical(PELSETUP_DRIVER_PCL, "A1", 0), logical(PELSETUP_DRIVER_PCL, "A2", 0),
      logical(PELSETUP_DRIVER_FAX, "A3", 0), logical(PELSETUP_DRIVER_PCL, "X1", 1),
      logical(PELSETUP_DRIVER_PCL, "B1", 2), logical(PELSETUP_DRIVER_PCL, "skipped", 2),
      logical(PELSETUP_DRIVER_PCL, "bad owner", 9)};
  l[5].bSelected = 0;
  l[1].bShared = 1;
  ASSERT_TRUE(engine.SetSetupMode(1));
  ASSERT_TRUE(engine.InitializePrinterInfo(p, l, m.ini().c_str(), 0));
  EXPECT_EQ(l[0].dwStatus, 0u);  // cleared in the caller's vector

  ASSERT_EQ(engine.GetInstallNumber(1), 4);
  const auto& printers = engine.PrinterWorkList();
  std::vector<std::string> names;
  // The engine leaves the driver's name in szReserved, so each pair shows which driver was chosen
  // for the printer.
  for (const auto& r : printers) names.push_back(coretest::textOf(r.szPrinterName) + "=" + coretest::textOf(r.szReserved));
  EXPECT_EQ(names, (std::vector<std::string>{"A1=PEL A PCL", "A2=PEL A PCL", "A3=PEL A FAX", "B1=PEL B PCL"}));
  // No printer on the machine: the first one created becomes the default.
  EXPECT_EQ(printers[0].bDefault, 1u);
  EXPECT_EQ(printers[1].bDefault, 0u);

  const auto& drivers = engine.DriverWorkList();
  // Four printers need three drivers, because A1 and A2 both use "PEL A PCL".
  ASSERT_EQ(drivers.size(), 3u);
  // The second printer of a driver shares it: the entry takes the sharing.
  EXPECT_EQ(drivers[0].sharing, 1u);
  EXPECT_EQ(drivers[0].environmentFlags, 4u);
  // Cutting four characters removes "/cfg" and leaves the medium's folder. The engine adds its own
  // part with backslashes, so the expected path mixes both separators.
  EXPECT_EQ(coretest::u8(drivers[0].infPath), m.cfg.substr(0, m.cfg.size() - 4) + "\\drv\\x64\\oemsetup.inf");
  EXPECT_EQ(drivers[1].sharing, 0u);

  // The same intake again: the same printers again, no driver twice.
  EXPECT_EQ(engine.GetInstallNumber(1), 4);
  EXPECT_EQ(engine.DriverWorkList().size(), 3u);
  // Index 4 is the first entry added by the second call: the printer list grows from call to call,
  // while the returned count covers one call only. A1 is not made the default a second time.
  EXPECT_EQ(engine.PrinterWorkList()[4].bDefault, 0u);
}

// PS_COLOR is skipped only when both conditions hold, a version before XP and mode 0; the last two
// cases change one of them each and the printer is taken. In the first case the spooler already
// has a printer, so the new one keeps its bDefault of 0.
TEST(CoreWorkLists, DefaultOnlyWithoutPrintersAndOldWindowsTypes) {
  struct Case {
    const char* name;
    const char* version;
    bool printerThere;
    int mode;
    uint32_t type;
    int count;
    uint32_t isDefault;
  } cases[] = {
      {"a machine with printers keeps bDefault", "10.0", true, 0, PELSETUP_DRIVER_PCL, 1, 0},
      {"PS_COLOR before XP, mode 0: skipped", "5.0", false, 0, PELSETUP_DRIVER_PS_COLOR, 0, 0},
      {"PS_COLOR before XP, mode 1: taken", "5.0", false, 1, PELSETUP_DRIVER_PS_COLOR, 1, 1},
      {"PS_COLOR on 10.0: taken", "10.0", false, 0, PELSETUP_DRIVER_PS_COLOR, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The model offers both PCL and PS_COLOR, so a count of 0 comes from the version and mode and
    // not from a driver the INI lacks.
    Machine m(c.version, "[Setting]\nPrinter=A\nA=M\n[M]\nPDL=PCL,PS_COLOR\nPCL=d1\nPS_COLOR=d2\n");
    if (c.printerThere) {
      pel::SpoolPort port;
      port.name = "IP_1";
      port.kind = "tcp";
      port.host = "127.0.0.1";
      pel::SpoolDriver d;
      d.name = "d0";
      const std::string src = m.env.dir() / "src";
      coretest::writeFile(src + "/rm.so", "x");
      d.driver_path = d.data_file = d.config_file = "rm.so";
      pel::SpoolPrinter printer;
      printer.name = "There";
      printer.port = "IP_1";
      printer.driver = "d0";
      std::string error;
      // The printer names both the port and the driver, so it is added last. The chain stops at
      // the first refusal, which keeps that step's message in error.
      ASSERT_TRUE(pel::SpoolStore::add_port(port, &error) && pel::SpoolStore::add_driver(d, src, &error) &&
                  pel::SpoolStore::add_printer(printer, &error))
          << error;
    }
    CTargetPrinter engine(m.system, u16(m.env.dir() / "host/pelinstall"));
    std::vector<PhysicalPrinterInfo> p = {physical("M")};
    std::vector<LogicalPrinterInfo> l = {logical(c.type, "P")};
    ASSERT_TRUE(engine.InitializePrinterInfo(p, l, m.ini().c_str(), c.mode));
    ASSERT_EQ(engine.GetInstallNumber(1), c.count);
    // With a count of 0 the work list has no entry 0 to look at.
    if (c.count) {
      EXPECT_EQ(engine.PrinterWorkList()[0].bDefault, c.isDefault);
    }
  }
}

TEST(CoreVersions, EdgeCases) {
  struct Compare {
    const char16_t *a, *b;
    int want;
  } compares[] = {
      {u"6.0.5600.16384", u"6.0.5600.16385", -1},
      {u"1.10.0.0", u"1.9.0.0", 1},
      {u"1.2", u"1.2.0", 0},
      {u"1.2", u"1.2.1", -1},
      {u"1,3", u"1.2", 1},
      {u"1.x", u"1.0", 0},  // a component without digits reads as 0
      {u"01.2", u"1.2", 0},
      {u"99999999999999999999.1", u"99999999999999999998.9", 1},  // no overflow
      {nullptr, u"1.0", 0},
  };
  for (const Compare& c : compares) {
    SCOPED_TRACE(coretest::u8(c.a ? c.a : u"(null)") + " vs " + coretest::u8(c.b));
    EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.want);
  }
  const std::u16string huge(300, u'1');
  // A text of 300 digits gets 0 although its number is far above 1, and a null text gets 0 too. A
  // result of 0 therefore does not prove that two versions are equal.
  EXPECT_EQ(CompareVersionStrings(huge.c_str(), u"1"), 0);

  // A driver counts as installed only in the media's version: the INF's
  // DriverVer over the VER key; an installed file without a version never.
  struct Installed {
    const char* name;
    std::string infVersion;  // empty: no INF version
    const char* file;        // the installed driver file's name
    const char* installed;   // its contents
    bool same;
  } installs[] = {
      {"1.2.0 against 1.2", "", "pelrm.so", "version=1.2.0", true},
      {"1.3 against 1.2", "", "pelrm.so", "version=1.3", false},
      {"1.1 against 1.2", "", "pelrm.so", "version=1.1", false},
      {"no version resource", "", "pelrm.so", "plain", false},
      {"no file", "", "other.so", "version=1.2", false},
      {"only the compressed pelrm.s_", "", "pelrm.s_", "version=1.2", true},
      {"only the compressed pelrm.so_", "", "pelrm.so_", "version=1.2", true},
      {"INF 1.10.0.0 against 1.10", "04/01/2013,1.10.0.0", "pelrm.so", "version=1.10", true},
      {"INF 1.10.0.0 against 1.9.0.0", "04/01/2013,1.10.0.0", "pelrm.so", "version=1.9.0.0", false},
  };
  for (const Installed& c : installs) {
    SCOPED_TRACE(c.name);
    Machine m;
    const std::string drv = m.env.dir() / "medium/drv/x64";
    if (!c.infVersion.empty()) coretest::writeFile(drv + "/oemsetup.inf", "[Version]\nDriverVer=" + c.infVersion + "\n");
    const std::string installed = m.env.root() + "/spool/drivers/PEL A PCL";
    coretest::writeFile(installed + "/" + c.file, c.installed);
    // The name differs from "PEL A PCL" in case and leading blanks and must still be found. The
    // data file itself is never created; its path only tells the engine which folder to search for
    // the driver file.
    m.system.drivers = {{u"  PEL a pcl", u16(installed + "/model.dat")}};
    CTargetPrinter engine(m.system, u16(m.env.dir() / "host/pelinstall"));
    std::vector<PhysicalPrinterInfo> p = {physical("Model A")};
    std::vector<LogicalPrinterInfo> l = {logical(PELSETUP_DRIVER_PCL, "A1")};
    ASSERT_TRUE(engine.InitializePrinterInfo(p, l, m.ini().c_str(), 0));
    ASSERT_EQ(engine.GetInstallNumber(1), 1);
    // Only an equal version counts as installed: both the older 1.1 and the newer 1.3 give 0
    // against the media's 1.2.
    EXPECT_EQ(engine.DriverWorkList()[0].installed, c.same ? 1u : 0u);
    // Versions are read from temporary copies, none of which is left.
    for (const std::string& copy : m.system.expandedInto) EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
    // Even an uncompressed pelrm.so is read through an expanded copy. Only "other.so", where the
    // folder has no file to read, leaves the list empty.
    EXPECT_EQ(m.system.expandedInto.empty(), std::string(c.file) == "other.so");
  }
}

// The code is not simply the version's digits: 6.3 gives 62, and 5.0 gives 0 with an environment
// of its own, 128. The environment 6 in the other cases is the answer for a 64-bit machine.
TEST(CoreVersions, WindowsVersionCodes) {
  struct Case {
    const char* setting;
    int code, environment;
    bool server;
  } cases[] = {
      {"Version=10.0", 100, 6, false}, {"Version=6.3", 62, 6, false}, {"Version=6.1", 61, 6, false},
      {"Version=6.0\nProductType=server", 60, 6, true}, {"Version=5.1", 51, 6, false},
      {"Version=5.0", 0, 128, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    RootEnv env;
    // The setting is placed below [System] as it stands, so a case can add a second key after a
    // line break, as the server case does with ProductType. Cases without that key expect a
    // workstation.
    coretest::writeFile(env.root() + "/config/platform.ini", std::string("[System]\n") + c.setting + "\n");
    EXPECT_EQ(GetWindowsVersionCode(), c.code);
    EXPECT_EQ(GetEnvironmentCode(), c.environment);
    EXPECT_EQ(IsServerOs(), c.server);
  }
}

}  // namespace
