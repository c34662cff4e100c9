// The physical records built here are what the installer core library
// takes: handed over as an array, it finds each device's model at the
// record's own offsets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
