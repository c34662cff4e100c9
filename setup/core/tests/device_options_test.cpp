// The device-option read's edge cases against a management library whose
// device answers three options: the protocol code an "-IPv6" device name
// asks for, a missing or zero device time-out, a device that never answers,
// and the option-errors-ignored flag.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "core_test_util.h"
#include "engine/target_printer.h"
#include "platform/keys.h"
#include "platform/regtypes.h"
#include "platform/spool_store.h"
#include "root_env.h"

namespace {

using coretest::setText;
using setupcore::CTargetPrinter;

// Not the default community: it may appear nowhere in the state root.
constexpr char kCommunity[] = "oak-7Qx2m";

// Everything one row needs: a state root, an INI on a "medium", the two libraries it names and an
// installed driver. Members are initialised in the order declared, so `env` must stand before the
// paths taken from it.
struct Machine {
  RootEnv env;
  std::string cfg = env.dir() / "medium";
  std::string log = env.dir() / "vdm.log";
  coretest::FakeSystem system;
  explicit Machine(const std::string& timeout) {
    coretest::writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=6.1\n");
    // The machine's keys: the community is kept sealed under them.
    coretest::writeMachineKeys(env.root());
    // The row's time-out line comes last and so falls into the model's section; an empty text
    // leaves the key out, which is a different case from a value of 0. Driver entries exist only
    // with "x643", the suffix of environment code 6.
    coretest::writeFile(cfg + "/pelmn.ini",
                        "[Setting]\nPrinter=P1\nP1=PEL Wide 7905\n[DEVDATALINK]\nDLLPATH=peldevdata.so\n"
                        "[PEL Wide 7905]\nPDL=TIFF\nTIFF=PEL Wide TIFF\nTIFFx643=drv\nTIFFx643INF=pel.inf\n"
                        "PrnICMName=NoICCProfile\nTIFFSETTING=NONE\nDLLPATH=sub\\pelmgmt.dll\n" + timeout);
    std::filesystem::create_directories(cfg + "/sub");
    std::filesystem::copy_file(PEL_DEVDATA_MODULE, cfg + "/peldevdata.so");
    // The INI says "sub\pelmgmt.dll"; the file is laid down under its name on this system, in the
    // folder made just above.
    std::filesystem::copy_file(PEL_SETUPCORE_TEST_MODULES "/setupcore_vdm_full.so", cfg + "/sub/pelmgmt.so");
    const std::string src = env.dir() / "driver-src";
    // The contents do not matter here, so each file just holds its own name; the names are those
    // the driver record below refers to.
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) coretest::writeFile(src + "/" + f, f);
    pel::SpoolDriver d;
    d.name = "PEL Wide TIFF";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    // EXPECT, because an ASSERT returns from the function and cannot be used in a constructor.
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    // Tells the fake library where to write the calls it receives. It must be set before the
    // engine makes those calls.
    setenv("PEL_FAKE_VDM_LOG", log.c_str(), 1);
  }
  // The variable belongs to the whole process and would otherwise outlast this row's folder.
  ~Machine() { unsetenv("PEL_FAKE_VDM_LOG"); }
  // Gives the printer's stored device data as text, so one map can be compared: a DWORD in
  // decimal, another type up to its first NUL.
  std::map<std::string, std::string> items(const std::string& printer) {
    std::map<std::string, std::string> out;
    auto data = pel::SpoolStore::printer_data(printer);
    for (const auto& [name, value] : data["DeviceData"]) {
      uint32_t v = 0;
      // Copied, since the bytes of a string need not be aligned for a uint32_t; a DWORD value must
      // hold at least four of them.
      if (value.type == REG_DWORD) std::memcpy(&v, value.bytes.data(), 4);
      // Without a NUL, find() gives npos and substr() keeps the whole text.
      out[name] = value.type == REG_DWORD ? std::to_string(v) : value.bytes.substr(0, value.bytes.find('\0'));
    }
    return out;
  }
};

TEST(CoreDeviceOptions, ReadEdgeCases) {
  // The full set a successful read leaves behind. "1556" is in clear here because the loop opens
  // the sealed value before it compares.
  const std::map<std::string, std::string> stored = {{"826", "1"},         {"785", "0"},    {"771", "1"},
                                                      {"811", "12"},       {"1673", "0"},   {"1427", "10.0.0.5"},
                                                      {"1556", kCommunity}};
  struct Case {
    const char* what;
    std::string timeout;
    const char* device;
    const char* address;
    uint32_t manualEntry;
    BOOL result;
    std::string setUp;  // what the fake saw, "" for no set-up
    bool itemsStored;
  };
  // In the expected call the number after the address is the protocol code and 1000 is the
  // time-out. The "-IPv6" row keeps its IPv4 address, so the 5 can only come from the device name.
  // Ignoring errors turns the result from FALSE to TRUE but still stores nothing.
  const Case cases[] = {
      {"an IPv4 device", "DEVICE_INIT_TIMEOUT=1000\n", "Wide", "10.0.0.5", 0, TRUE,
       "InitDeviceEx 10.0.0.5 1 0 1000 0\n", true},
      {"a device named -IPv6 takes protocol 5", "DEVICE_INIT_TIMEOUT=1000\n", "Wide-IPv6", "10.0.0.5", 0, TRUE,
       "InitDeviceEx 10.0.0.5 5 0 1000 0\n", true},
      {"no time-out: nothing read", "", "Wide", "10.0.0.5", 0, FALSE, "", false},
      {"a time-out of 0: nothing read", "DEVICE_INIT_TIMEOUT=0\n", "Wide", "10.0.0.5", 0, FALSE, "", false},
      {"no time-out, errors ignored", "", "Wide", "10.0.0.5", 1, TRUE, "", false},
      {"a silent device", "DEVICE_INIT_TIMEOUT=1000\n", "Wide", "192.0.2.99", 0, FALSE,
       "InitDeviceEx 192.0.2.99 1 0 1000 0\n", false},
      {"a silent device, errors ignored", "DEVICE_INIT_TIMEOUT=1000\n", "Wide", "192.0.2.99", 1, TRUE,
       "InitDeviceEx 192.0.2.99 1 0 1000 0\n", false},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so neither the call log nor the stored data carries over.
    Machine m(c.timeout);
    // Declared after `m`, whose `system` it was given, and so destroyed before it.
    CTargetPrinter engine(m.system);
    PhysicalPrinterInfo p = coretest::physical("PEL Wide 7905");
    setText(p.szDeviceName, c.device);
    setText(p.szIPv4Address, c.address);
    setText(p.szPortName, std::string("IP_") + c.address);
    setText(p.szCommunityName, kCommunity);
    // The flag behind the "errors ignored" rows.
    p.bManualEntry = c.manualEntry;
    std::vector<PhysicalPrinterInfo> ps = {p};
    std::vector<LogicalPrinterInfo> ls = {coretest::logical(PELSETUP_DRIVER_TIFF, "Wide")};
    // The option read needs a printer that has been created, so these three steps must succeed in
    // this order; a failure ends the whole test, not only the row.
    ASSERT_TRUE(engine.InitializePrinterInfo(ps, ls, coretest::u16(m.cfg + "/pelmn.ini").c_str(), 0));
    ASSERT_EQ(engine.GetInstallNumber(1), 1) << c.what;
    ASSERT_EQ(engine.CreatePrinter(0, 0), 0) << c.what;
    EXPECT_EQ(engine.UpdateDeviceOptionsByInstaller(p, *engine.BatchPrinter(0)), c.result) << c.what;
    // An empty log in the rows without a usable time-out shows that the device was not even
    // contacted.
    EXPECT_EQ(read_file(m.log), c.setUp) << c.what;
    const std::map<std::string, std::string> none;
    // Changed below: the sealed text cannot be foreseen, so it is swapped for its plain text
    // before the maps are compared.
    std::map<std::string, std::string> items = m.items("Wide");
    // The community is at rest sealed, and opens to what was given.
    if (items.count("1556")) {
      EXPECT_TRUE(pel::is_sealed_secret_text(items["1556"])) << c.what;
      std::string plain, error;
      EXPECT_TRUE(pel::open_secret_text(items["1556"], &plain, &error)) << error;
      // Done only when the entry exists, since operator[] would add an empty "1556" and the map
      // would no longer equal `none`.
      items["1556"] = plain;
    }
    EXPECT_EQ(items, c.itemsStored ? stored : none) << c.what;
    // Checked in every row, so a read that fails must not leave the community in clear either.
    EXPECT_EQ(coretest::filesHolding(m.env.root(), kCommunity), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
