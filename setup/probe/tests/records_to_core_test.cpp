// The physical records built here are what the installer core library
// takes: handed over as an array, it finds each device's model at the
// record's own offsets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winspool.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;

using InitArrayFn = BOOL (*)(const PhysicalPrinterInfo*, int, const LogicalPrinterInfo*, int, const char16_t*, int);
using InstallNumberFn = int (*)(int);
using NameFn = BOOL (*)(int, char16_t*);

TEST(RecordsToCore, NetworkHitsBecomeThePrintersToCreate) {
  RootEnv env;
  const std::string ini = env.dir() / "medium/pelmn.ini";
  std::filesystem::create_directories(env.dir() / "medium/setup/ComDLL/SubDLL");
  writeFile(ini,
            "[Setting]\nPrinter=P1\nP1=Model A\n"
            "[Model A]\nOID_PRINTER=1.3.6.1.4.1.99.1.\nPRINTERNAME_NET=PEL A (%s)\nPDL=PCL\nPCL=PEL A PCL\n"
            "PCLx643=drv\nPCLx643INF=a.inf\n");
  CPrinter printer(u16(env.dir() / "medium/setup/pelinstall"));
  ASSERT_TRUE(printer.LoadModelFile(u16(ini), u""));
  FoundNetworkDevice known, unknown;
  known.address = "192.0.2.5";
  known.macAddress = "0011223344AB";
  known.sysObjectId = "1.3.6.1.4.1.99.1.4";
  known.protocol = 1;
  unknown = known;
  unknown.address = "192.0.2.6";
  unknown.sysObjectId = "1.2.3";
  ASSERT_EQ(printer.EnumNetworkPrinterFromList(false, {unknown, known}), 2u);

  // One PCL printer per device, named after its device name.
  std::vector<LogicalPrinterInfo> logical(2);
  for (uint32_t i = 0; i < 2; ++i) {
    LogicalPrinterInfo& l = logical[i];
    std::memset(&l, 0, sizeof l);
    l.dwDriverType = PELSETUP_DRIVER_PCL;
    std::memcpy(l.szPrinterName, printer.PhysicalList()[i].szDeviceName, sizeof l.szPrinterName);
    l.dwDeviceDataMode = 1;
    l.dwPhysicalIndex = i;
    l.bSelected = 1;
  }
  void* core = dlopen(PEL_SETUPCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << dlerror();
  auto init = reinterpret_cast<InitArrayFn>(dlsym(core, "InitializePrinterInfoWithArray"));
  auto count = reinterpret_cast<InstallNumberFn>(dlsym(core, "GetInstallNumber"));
  auto name = reinterpret_cast<NameFn>(dlsym(core, "GetCreatePrinterName"));
  ASSERT_TRUE(init && count && name);
  const std::u16string iniPath = u16(ini);
  ASSERT_TRUE(init(printer.PhysicalList().data(), 2, logical.data(), 2, iniPath.c_str(), 0));
  // The device of unknown model has no driver: only the known one remains.
  EXPECT_EQ(count(1), 1);
  char16_t out[260] = {};
  EXPECT_TRUE(name(0, out));
  EXPECT_EQ(std::u16string(out), u"PEL A (3344AB)-IPv4");
  dlclose(core);
}

// The logical list built here, PostScript alone selected: the core library
// takes the one selected printer object under the name made for it.
TEST(RecordsToCore, TheLogicalListSelectsThePrintersToCreate) {
  RootEnv env;
  const std::string ini = env.dir() / "medium/pelmn.ini";
  std::filesystem::create_directories(env.dir() / "medium/setup/ComDLL/SubDLL");
  writeFile(ini,
            "[Setting]\nPrinter=P1\nP1=Model A\n"
            "[Model A]\nOID_PRINTER=1.3.6.1.4.1.99.1.\nPRINTERNAME_NET=PEL A (%s)\nPDL=PCL,PS_COLOR\n"
            "PCL=PEL A PCL\nPCLx643=drv\nPCLx643INF=a.inf\n"
            "PS_COLOR=PEL A PS\nPS_COLORx643=drvps\nPS_COLORx643INF=b.inf\n");
  CPrinter printer(u16(env.dir() / "medium/setup/pelinstall"));
  ASSERT_TRUE(printer.LoadModelFile(u16(ini), u""));
  FoundNetworkDevice known;
  known.address = "192.0.2.5";
  known.macAddress = "0011223344AB";
  known.sysObjectId = "1.3.6.1.4.1.99.1.4";
  known.protocol = 1;
  ASSERT_EQ(printer.EnumNetworkPrinterFromList(false, {known}), 1u);
  ASSERT_EQ(printer.CreateLogicalListEx(PELSETUP_DRIVER_PS_COLOR), 2u);

  void* core = dlopen(PEL_SETUPCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << dlerror();
  auto init = reinterpret_cast<InitArrayFn>(dlsym(core, "InitializePrinterInfoWithArray"));
  auto count = reinterpret_cast<InstallNumberFn>(dlsym(core, "GetInstallNumber"));
  auto name = reinterpret_cast<NameFn>(dlsym(core, "GetCreatePrinterName"));
  ASSERT_TRUE(init && count && name);
  const std::u16string iniPath = u16(ini);
  const auto& logical = printer.LogicalList();
  ASSERT_TRUE(init(printer.PhysicalList().data(), 1, logical.data(), static_cast<int>(logical.size()),
                   iniPath.c_str(), 0));
  EXPECT_EQ(count(1), 1);
  char16_t out[260] = {};
  EXPECT_TRUE(name(0, out));
  EXPECT_EQ(std::u16string(out), u"PEL A (3344AB)-IPv4 PS");
  dlclose(core);
}


// From the plug-in's records to printers on the spooler: a device of the
// model and one of no known model, the logical list built for a driver
// mask, every selected printer created through the core's exports. The
// spooler then holds exactly the printers the mask asked for, each on its
// driver and the device's port, the first type by rank the default.
using CreateFn = LONG (*)(int, int);

struct Spooled {
  std::string name, driver, port;
  bool isDefault;
  bool operator==(const Spooled&) const = default;
  friend void PrintTo(const Spooled& s, std::ostream* os) {
    *os << s.name << " | " << s.driver << " | " << s.port << (s.isDefault ? " | default" : "");
  }
};

std::vector<Spooled> spooledPrinters() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  std::vector<Spooled> out;
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count)) return out;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) {
    // The object as GetPrinterW answers it, not only the list's copy.
    HANDLE h = nullptr;
    if (!OpenPrinterW(info[i].pPrinterName, &h, nullptr)) continue;
    DWORD size = 0;
    GetPrinterW(h, 2, nullptr, 0, &size);
    std::vector<BYTE> one(size);
    if (GetPrinterW(h, 2, one.data(), size, &size)) {
      const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(one.data());
      out.push_back({u8(p->pPrinterName), u8(p->pDriverName), u8(p->pPortName),
                     (p->Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0});
    }
    ClosePrinter(h);
  }
  std::sort(out.begin(), out.end(), [](const Spooled& a, const Spooled& b) { return a.name < b.name; });
  return out;
}

std::vector<std::string> spooledPorts() {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  std::vector<std::string> out;
  if (!EnumPortsW(nullptr, 1, buf.data(), needed, &needed, &count)) return out;
  const auto* info = reinterpret_cast<const PORT_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) out.push_back(u8(info[i].pName));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RecordsToCore, TheSelectedPrintersAreCreatedOnTheSpooler) {
  const std::string pcl = "PEL A (3344AB)-IPv4", ps = "PEL A (3344AB)-IPv4 PS";
  struct Case {
    const char* what;
    uint32_t mask;
    std::vector<Spooled> printers;
  };
  const Case cases[] = {
      {"PCL and PostScript: PCL ranks first", PELSETUP_DRIVER_PCL | PELSETUP_DRIVER_PS_COLOR,
       {{pcl, "PEL A PCL", "192.0.2.5", true}, {ps, "PEL A PS", "192.0.2.5", false}}},
      {"PostScript alone", PELSETUP_DRIVER_PS_COLOR, {{ps, "PEL A PS", "192.0.2.5", true}}},
      {"PCL alone", PELSETUP_DRIVER_PCL, {{pcl, "PEL A PCL", "192.0.2.5", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RootEnv env;
    writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=6.1\n");
    const std::string ini = env.dir() / "medium/pelmn.ini";
    std::filesystem::create_directories(env.dir() / "medium/setup/ComDLL/SubDLL");
    writeFile(ini,
              "[Setting]\nPrinter=P1\nP1=Model A\n"
              "[Model A]\nOID_PRINTER=1.3.6.1.4.1.99.1.\nPRINTERNAME_NET=PEL A (%s)\nPDL=PCL,PS_COLOR\n"
              "PCL=PEL A PCL\nPCLx643=drv\nPCLx643INF=a.inf\n"
              "PS_COLOR=PEL A PS\nPS_COLORx643=drvps\nPS_COLORx643INF=b.inf\nPrnICMName=NoICCProfile\n");
    // Both drivers are installed; which printers appear is the records' doing.
    const std::string src = env.dir() / "driver-src";
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) writeFile(src + "/" + f, f);
    for (const char* driver : {"PEL A PCL", "PEL A PS"}) {
      pel::SpoolDriver d;
      d.name = driver;
      d.driver_path = "pelrm.so";
      d.data_file = "model.dat";
      d.config_file = "pelui.so";
      std::string error;
      ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    }

    CPrinter printer(u16(env.dir() / "medium/setup/pelinstall"));
    ASSERT_TRUE(printer.LoadModelFile(u16(ini), u""));
    FoundNetworkDevice known, unknown;
    known.address = "192.0.2.5";
    known.macAddress = "0011223344AB";
    known.sysObjectId = "1.3.6.1.4.1.99.1.4";
    known.protocol = 1;
    unknown = known;
    unknown.address = "192.0.2.6";
    unknown.macAddress = "0011223344CD";
    unknown.sysObjectId = "1.2.3";
    ASSERT_EQ(printer.EnumNetworkPrinterFromList(false, {unknown, known}), 2u);
    printer.CreateLogicalListEx(c.mask);

    void* core = dlopen(PEL_SETUPCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(core, nullptr) << dlerror();
    auto init = reinterpret_cast<InitArrayFn>(dlsym(core, "InitializePrinterInfoWithArray"));
    auto number = reinterpret_cast<InstallNumberFn>(dlsym(core, "GetInstallNumber"));
    auto create = reinterpret_cast<CreateFn>(dlsym(core, "CreatePrinter"));
    ASSERT_TRUE(init && number && create);
    const std::u16string iniPath = u16(ini);
    const auto& physical = printer.PhysicalList();
    const auto& logical = printer.LogicalList();
    ASSERT_TRUE(init(physical.data(), static_cast<int>(physical.size()), logical.data(),
                     static_cast<int>(logical.size()), iniPath.c_str(), 0));
    const int n = number(1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(create(i, 0), 0) << i;
    dlclose(core);

    EXPECT_EQ(spooledPrinters(), c.printers);
    // Only the device of the model got a port (beside the spooler's own);
    // the other has no driver.
    EXPECT_EQ(spooledPorts(), (std::vector<std::string>{"192.0.2.5", "FILE:"}));
  }
}

}  // namespace
