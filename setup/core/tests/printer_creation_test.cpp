// Printer creation through the engine: port name, port, printer object,
// default printer, the device-data items (through the peldevdata stand-in)
// and the finishing steps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core_test_util.h"
#include "engine/printer_creation.h"
#include "engine/target_printer.h"
#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::setText;
using coretest::u16;

// The model text is appended after the last line of the [PEL Wide 7905] section, so its keys land
// in that section. It has to consist of whole lines, such as "TIFFQUEUENAME=queue1\n", or be
// empty.
std::string modelIni(const std::string& model) {
  return "[Setting]\nPrinter=P1\nP1=PEL Wide 7905\n[DEVDATALINK]\nDLLPATH=peldevdata.so\n"
         "[PEL Wide 7905]\nPDL=TIFF\nTIFF=PEL Wide TIFF\nTIFFx643=drv\nTIFFx643INF=pel.inf\n"
         "PrnICMName=NoICCProfile\nHardwareID=PEL_Wide_7905\nManufacturer=PEL\n" +
         model;
}

// env comes before cfg because cfg is built from env.dir(). The constructor leaves a medium folder
// with the INI file and the device-data module, and one registered driver under the name that the
// INI gives for TIFF.
struct Machine {
  RootEnv env;
  std::string cfg = env.dir() / "medium/cfg";
  coretest::FakeSystem system;
  explicit Machine(const std::string& model) {
    coretest::writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=6.1\n");
    coretest::writeFile(cfg + "/pelmn.ini", modelIni(model));
    // The module goes beside pelmn.ini because DLLPATH there is a bare file name. This form of
    // copy_file throws when the source is missing, so a module that was not built stops the test
    // here and not in a later check.
    std::filesystem::copy_file(PEL_DEVDATA_MODULE, cfg + "/peldevdata.so");
    const std::string src = env.dir() / "driver-src";
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) coretest::writeFile(src + "/" + f, f);
    pel::SpoolDriver d;
    d.name = "PEL Wide TIFF";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    // EXPECT is used because a gtest ASSERT returns from its function, which a constructor does
    // not allow.
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  std::u16string ini() const { return u16(cfg + "/pelmn.ini"); }
  std::string item(const std::string& printer, int number) {
    auto data = pel::SpoolStore::printer_data(printer);
    auto it = data["DeviceData"].find(std::to_string(number));
    if (it == data["DeviceData"].end()) return "<none>";
    if (it->second.type == REG_DWORD) {
      uint32_t v = 0;
      std::memcpy(&v, it->second.bytes.data(), 4);
      return std::to_string(v);
    }
    return it->second.bytes;
  }
};

// The naming kind travels in dwReserved. In the tests below, 0 lets the queue be added to the port
// name, 1 leaves it out, and 2 numbers a name whose port belongs to another address.
PhysicalPrinterInfo network(uint32_t namingKind = 0) {
  PhysicalPrinterInfo p = coretest::physical("PEL Wide 7905");
  setText(p.szIPv4Address, "10.0.0.5");
  setText(p.szPortName, "IP_10.0.0.5");
  setText(p.szCommunityName, "oak");
  p.dwReserved = namingKind;
  return p;
}

// The order matters: the records are handed over first, then GetInstallNumber is asked, and
// CreatePrinter works on index 0 of both lists. A result of -1 here means that the records were
// refused or the install number was not 1, so CreatePrinter was not reached.
LONG create(Machine& m, CTargetPrinter& engine, PhysicalPrinterInfo p, LogicalPrinterInfo l) {
  std::vector<PhysicalPrinterInfo> ps = {p};
  std::vector<LogicalPrinterInfo> ls = {l};
  if (!engine.InitializePrinterInfo(ps, ls, m.ini().c_str(), 0) || engine.GetInstallNumber(1) != 1) return -1;
  return engine.CreatePrinter(0, 0);
}

TEST(CorePrinterCreation, ANetworkPrinterIsMadeFinishedAndTheDefault) {
  Machine m("TIFFQUEUENAME=queue1\nTIFFSETTING=DRIVERSIDE\n");
  CTargetPrinter engine(m.system);
  // The mode has to be set before create(), which writes the device data. Mode 5 comes back as "2"
  // in item 16 below.
  engine.SetDefaultDuplexMode(5);
  LogicalPrinterInfo l = coretest::logical(PELSETUP_DRIVER_TIFF, "Plotter");
  // The text set with this mode is expected back unchanged as item 1111.
  l.dwDeviceDataMode = 3;
  setText(l.szDeviceDataText, "Fax line 7");
  ASSERT_EQ(create(m, engine, network(), l), 0);
  auto p = pel::SpoolStore::printer("Plotter");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->port, "IP_10.0.0.5:queue1");
  EXPECT_EQ(pel::SpoolStore::port("IP_10.0.0.5:queue1")->queue, "queue1");
  EXPECT_EQ(pel::SpoolStore::port("IP_10.0.0.5:queue1")->kind, "lpr");
  WCHAR name[64];
  // GetDefaultPrinterW takes the buffer size in characters, so this is 64 and not sizeof name.
  DWORD size = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));  // none before: the first printer became the default
  EXPECT_EQ(std::u16string(name), u"Plotter");
  struct Item {
    int number;
    std::string value;
  };
  const Item items[] = {{1109, "1"}, {1110, "1"}, {1111, "Fax line 7"}, {16, "2"}, {1673, "0"}};
  for (const auto& i : items) EXPECT_EQ(m.item("Plotter", i.number), i.value) << i.number;
  auto pnp = pel::SpoolStore::printer_data("Plotter")["PnPData"];
  // The value is UTF-16 without a terminator: 13 characters of 2 bytes make 26. The length is
  // passed because the string would otherwise end at the first NUL, and the literal is split
  // because "\07" would be read as one octal escape.
  EXPECT_EQ(pnp["HardwareID"].bytes, std::string("P\0E\0L\0_\0W\0i\0d\0e\0_\0" "7\0" "9\0" "0\0" "5\0", 26));
  const std::string log = read_file(m.env.root() + "/peldevdata.log");
  EXPECT_NE(log.find("UpdateDeviceOptions  community given\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("oak"), std::string::npos) << "the community is never logged";
}

TEST(CorePrinterCreation, PortNamesByQueueAndNamingKind) {
  struct Case {
    const char* what;
    std::string model;
    uint32_t kind;
    std::string port;
  };
  // A suffix needs both a real queue and a naming kind that allows it. " LP " and a missing queue
  // give the bare name with kind 0, and queue1 gives the bare name with kind 1.
  const Case cases[] = {{"a queue of blank, L, P, blank", "TIFFQUEUENAME= LP \n", 0, "IP_10.0.0.5"},
                        {"queue1", "TIFFQUEUENAME=queue1\n", 0, "IP_10.0.0.5:queue1"},
                        {"naming kind 1: no suffix", "TIFFQUEUENAME=queue1\n", 1, "IP_10.0.0.5"},
                        {"no queue", "", 0, "IP_10.0.0.5"}};
  for (const auto& c : cases) {
    Machine m(c.model);
    CTargetPrinter engine(m.system);
    std::u16string queue;
    const PhysicalPrinterInfo p = network(c.kind);
    m.system.drivers.clear();
    // No logical records are passed and no printer is made, since just the name is tested. The
    // engine still needs the INI path, because the queue comes from the model's section.
    ASSERT_TRUE(engine.InitializePrinterInfoWithArray(&p, 1, nullptr, 0, m.ini().c_str(), 0));
    LogicalPrinterInfo l = coretest::logical(PELSETUP_DRIVER_TIFF, "x");
    EXPECT_EQ(coretest::u8(CPrinterCreator(engine).PortNameFor(p, l, &queue)), c.port) << c.what;
  }
  // Naming kind 2: a name whose port has another address is numbered.
  Machine m("");
  CTargetPrinter engine(m.system);
  pel::SpoolPort other;
  other.name = "IP_10.0.0.5";
  other.kind = "lpr";
  other.host = "10.0.0.99";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(other, &error)) << error;
  ASSERT_EQ(create(m, engine, network(2), coretest::logical(PELSETUP_DRIVER_TIFF, "Numbered")), 0);
  EXPECT_EQ(pel::SpoolStore::printer("Numbered")->port, "IP_10.0.0.5 (1)");
}

TEST(CorePrinterCreation, DuplexModesAndSettings) {
  struct Case {
    const char* what;
    int duplex;
    std::string setting;
    std::string item16;
    bool updateAsked;
  };
  // Two things vary here. Item 16 follows the duplex mode: 1 and 3 are stored as they are, 5 as 2,
  // and 0 writes no item. The call to UpdateDeviceOptions follows the setting: DRIVERSIDE and a
  // missing setting ask for it, NONE and INSTALLERSIDE_1 do not.
  const Case cases[] = {{"mode 1", 1, "DRIVERSIDE", "1", true},
                        {"mode 3", 3, "", "3", true},
                        {"mode 5 is stored as 2", 5, "NONE", "2", false},
                        {"mode 0 leaves it alone", 0, "INSTALLERSIDE_1", "<none>", false}};
  for (const auto& c : cases) {
    // An empty setting leaves the TIFFSETTING key out altogether, so that row tests a missing key
    // and not an empty value.
    Machine m(c.setting.empty() ? "" : "TIFFSETTING=" + c.setting + "\n");
    CTargetPrinter engine(m.system);
    engine.SetDefaultDuplexMode(c.duplex);
    ASSERT_EQ(create(m, engine, network(), coretest::logical(PELSETUP_DRIVER_TIFF, "Duplex")), 0) << c.what;
    EXPECT_EQ(m.item("Duplex", 16), c.item16) << c.what;
    const std::string log = read_file(m.env.root() + "/peldevdata.log");
    EXPECT_EQ(log.find("UpdateDeviceOptions") != std::string::npos, c.updateAsked) << c.what << "\n" << log;
  }
}

}  // namespace
