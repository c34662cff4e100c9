// A new printer's device options read over SNMP by the real management
// library from the lab's printer agent (snmpd serving the older MIB layout's
// fixture) and written into the peldevdata stand-in as the printer's
// creation goes on: SNMP v1 with the community and SNMPv3 with the
// library's own user; a silent device or a wrong community leaves the items
// untouched and the printer whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core_test_util.h"
#include "engine/target_printer.h"
#include "platform/keys.h"
#include "platform/regtypes.h"
#include "platform/spool_store.h"
#include "printer_agent.h"
#include "root_env.h"

namespace {

using coretest::setText;
using setupcore::CTargetPrinter;

const char* kAgent = "192.0.2.71";

class OptionLab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    agent_ = new PrinterAgent({std::string(kAgent) + "/24"}, std::string(PEL_MGMT_FIXTURES) + "/older.data",
                              "1.3.6.1.4.1.66604.1.11.93.1", "lab-older", "Lab printer, older layout");
  }
  static void TearDownTestSuite() { delete agent_; }
  void SetUp() override { ASSERT_TRUE(agent_->ready()) << "the printer agent did not start"; }
  static PrinterAgent* agent_;
};
PrinterAgent* OptionLab::agent_ = nullptr;

// A machine with the model's driver installed and the two libraries beside
// the driver INI file.
struct Machine {
  RootEnv env;
  std::string cfg = env.dir() / "medium";
  coretest::FakeSystem system;
  Machine() {
    coretest::writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=6.1\n");
    // The machine's keys: the community is kept sealed under them.
    coretest::writeMachineKeys(env.root());
    coretest::writeFile(cfg + "/pelmn.ini",
                        "[Setting]\nPrinter=P1\nP1=PEL Wide 7905\n[DEVDATALINK]\nDLLPATH=peldevdata.so\n"
                        "[PEL Wide 7905]\nPDL=TIFF\nTIFF=PEL Wide TIFF\nTIFFx643=drv\nTIFFx643INF=pel.inf\n"
                        "PrnICMName=NoICCProfile\nTIFFSETTING=INSTALLERSIDE_1\nDLLPATH=sub\\pelmgmt.dll\n"
                        "DEVICE_INIT_TIMEOUT=1500\n");
    std::filesystem::create_directories(cfg + "/sub");
    std::filesystem::copy_file(PEL_DEVDATA_MODULE, cfg + "/peldevdata.so");
    std::filesystem::copy_file(PEL_MGMT_MODULE, cfg + "/sub/pelmgmt.so");
    const std::string src = env.dir() / "driver-src";
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) coretest::writeFile(src + "/" + f, f);
    pel::SpoolDriver d;
    d.name = "PEL Wide TIFF";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  std::map<std::string, std::string> items(const std::string& printer) {
    std::map<std::string, std::string> out;
    auto data = pel::SpoolStore::printer_data(printer);
    for (const auto& [name, value] : data["DeviceData"]) {
      if (value.type == REG_DWORD) {
        uint32_t v = 0;
        std::memcpy(&v, value.bytes.data(), 4);
        out[name] = std::to_string(v);
      } else {
        out[name] = value.bytes.substr(0, value.bytes.find('\0'));
      }
    }
    return out;
  }
};

TEST_F(OptionLab, OptionsReadOverSnmpAreStoredConverted) {
  // The fixture's agent answers FAXType 3, FAXSIPStatus 2, FAXLineSwitchKit
  // off, FAXISDNG4Kit on, PaperSizeGroupSetting 1, PaperSize8KSetting 0,
  // FAXUnit and HardDisk on, UserPromptSetting 1, MinPasswordLength 8.
  const std::map<std::string, std::string> read = {
      {"826", "3"}, {"827", "1"}, {"783", "0"}, {"784", "1"}, {"804", "1"}, {"806", "0"},
      {"797", "1"}, {"771", "1"}, {"785", "0"}, {"812", "1"}, {"811", "8"}};
  struct Case {
    const char* what;
    const char* address;
    const char* community;
    uint32_t snmpMode;
    bool stored;
  };
  const Case cases[] = {{"v1 with the agent's community", kAgent, "walnut", 0, true},
                        {"SNMPv3 with the library's own user", kAgent, "", 2, true},
                        {"a community the agent refuses", kAgent, "oak", 0, false},
                        {"a device that does not answer", "192.0.2.79", "walnut", 0, false}};
  for (const Case& c : cases) {
    Machine m;
    CTargetPrinter engine(m.system);
    PhysicalPrinterInfo p = coretest::physical("PEL Wide 7905");
    setText(p.szIPv4Address, c.address);
    setText(p.szPortName, std::string("IP_") + c.address);
    setText(p.szCommunityName, c.community);
    p.dwSnmpVersion = c.snmpMode;
    std::vector<PhysicalPrinterInfo> ps = {p};
    std::vector<LogicalPrinterInfo> ls = {coretest::logical(PELSETUP_DRIVER_TIFF, "Wide")};
    ASSERT_TRUE(engine.InitializePrinterInfo(ps, ls, coretest::u16(m.cfg + "/pelmn.ini").c_str(), 0));
    ASSERT_EQ(engine.GetInstallNumber(1), 1) << c.what;
    const LONG result = engine.CreatePrinter(0, 0);
    // The options are no part of the creation's result: the printer is whole.
    EXPECT_EQ(result, 0) << c.what;
    ASSERT_TRUE(pel::SpoolStore::printer("Wide")) << c.what;
    std::map<std::string, std::string> expected;
    if (c.stored) {
      expected = read;
      expected["1673"] = std::to_string(c.snmpMode);
      expected["1427"] = c.address;
      expected["1556"] = c.community;
    }
    std::map<std::string, std::string> items = m.items("Wide");
    // The community is at rest sealed, and opens to what was given.
    if (items.count("1556") && !items["1556"].empty()) {
      EXPECT_TRUE(pel::is_sealed_secret_text(items["1556"])) << c.what;
      std::string plain, error;
      EXPECT_TRUE(pel::open_secret_text(items["1556"], &plain, &error)) << error;
      items["1556"] = plain;
    }
    EXPECT_EQ(items, expected) << c.what;
    EXPECT_FALSE(engine.DeviceOptions().Bound()) << c.what << ": the library is released";
  }
}

TEST(DeviceOptionValues, ConvertedByItem) {
  struct Case {
    DWORD item;
    long device, stored;
  };
  const Case cases[] = {{826, 0, 0},  {826, 2, 1},  {826, 7, 7}, {785, 1, 1},  {785, 2, 0},
                        {804, 2, 4},  {804, 3, 0},  {804, 4, 2}, {804, 5, 3},  {804, 9, 1},
                        {806, 2, 1},  {806, 1, 0},  {812, 0, 3}, {812, 3, 0},  {812, 5, 5},
                        {827, 3, 1},  {827, 1, 0},  {811, 12, 12}};
  for (const Case& c : cases)
    EXPECT_EQ(setupcore::CDeviceOptions::ConvertDeviceOptionValue(c.item, c.device), c.stored)
        << c.item << " " << c.device;
  EXPECT_EQ(setupcore::CDeviceOptions::GetDeviceOptionKey(785), "FAXType");
  EXPECT_EQ(setupcore::CDeviceOptions::GetDeviceOptionKey(1673), "");
}

}  // namespace
