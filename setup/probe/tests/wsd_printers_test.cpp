// WSD printers in the printer list and the port and adapter addresses:
// found devices named by a model become records (prefix, existing ports),
// searches retried, installation waiting for the printer object on the
// fake clock, bidirectional support switched off on a device's printers,
// and the adapter lists against what `ip` says.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "platform/wintime.h"
#include "printers/port_addresses.h"
#include "printers/printer.h"
#include "printers/wsd_printers.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

WsdDataRecord item(const std::u16string& name, const std::u16string& id) {
  WsdDataRecord r{};
  std::memcpy(r.deviceName, name.data(), name.size() * 2);
  std::memcpy(r.deviceId, id.data(), id.size() * 2);
  std::memcpy(r.address, u"192.0.2.61", 22);
  std::memcpy(r.macAddress, u"02005E102061", 26);
  return r;
}

// The WSD component as the list sees it: searches answer from a script.
struct FakeWsd : IWsdSupport {
  struct State {
    std::vector<std::vector<WsdDataRecord>> searches;  // one answer per search
    size_t searched = 0;
    std::map<std::u16string, std::u16string> ports;    // identifier -> port
    std::vector<std::u16string> installed;
    bool installWorks = true;
    std::map<std::u16string, std::u16string> portsAfterInstall;
  };
  explicit FakeWsd(State& s) : s(s) {}
  void Load(const std::u16string&) override {}
  void SetManufacturer(const std::u16string&) override {}
  bool Search(uint32_t, std::vector<WsdDataRecord>* out) override {
    const size_t n = s.searched++;
    if (n >= s.searches.size()) return false;
    *out = s.searches[n];
    return true;
  }
  int32_t Install(const std::u16string& id, uint32_t) override {
    s.installed.push_back(id);
    if (s.installWorks) s.ports.insert(s.portsAfterInstall.begin(), s.portsAfterInstall.end());
    return s.installWorks ? 1 : 0;
  }
  bool FindPort(const std::u16string& id, std::u16string* port) override {
    for (const auto& [known, name] : s.ports)
      if (known.compare(0, id.size(), id) == 0) {
        *port = name;
        return true;
      }
    return false;
  }
  void Release() override {}
  State& s;
};

struct Models {
  TempDir dir;
  explicit Models(int retries = 0) {
    fs::create_directories(dir / "setup/ComDLL/SubDLL");
    writeFile(dir / "pelmn.ini",
              "[Setting]\nPrinter=A\nA=PEL Wide 7905\n[PEL Wide 7905]\nOID_PRINTER=1.2.3\nPDL=PCL\nPCL=Drv PCL\n"
              "WSD_PRINTERNAME=Wide 7905\nWSD_SEARCH_TIMEOUT=4000\nWSD_SEARCH_RETRY=" +
                  std::to_string(retries) + "\n");
  }
  void load(CPrinter& p) const { ASSERT_TRUE(p.LoadModelFile(u16(dir / "pelmn.ini"), u"")); }
  std::u16string host() const { return u16(dir / "setup/pelinstall"); }
};

const std::u16string kId = u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";
const std::u16string kPort = u"WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";

TEST(WsdPrinters, FoundDevicesBecomeRecords) {
  struct Row {
    const char* what;
    std::u16string name, prefix;
    bool portExists;
    size_t records;
    std::u16string model;
  };
  const Row rows[] = {
      // The core installs by model section: a name that is none (here every
      // prefixed form, as the model is named "PEL Wide 7905") gives the model
      // whose WSD_PRINTERNAME the device matched.
      {"named by the model, no port yet", u"wide 7905", u"PEL", false, 1, u"PEL Wide 7905"},
      {"the prefix is not put twice", u"Wide 7905", u"Wide", false, 1, u"PEL Wide 7905"},
      {"without a prefix", u"Wide 7905", u"", true, 1, u"PEL Wide 7905"},
      {"a prefixed name that is the model", u"Wide 7905", u"PEL", false, 1, u"PEL Wide 7905"},
      {"a name no model has", u"Wide 9999", u"PEL", false, 0, u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Models m;
    CPrinter p(m.host());
    m.load(p);
    p.SetWsdModelPrefix(r.prefix);
    FakeWsd::State state;
    state.searches = {{item(r.name, kId)}};
    if (r.portExists) state.ports[kId] = kPort;
    CWsdPrinters wsd(p, [&] { return std::make_unique<FakeWsd>(state); });
    EXPECT_EQ(wsd.EnumWSDPrinter(1000), r.records);
    ASSERT_EQ(p.PhysicalList().size(), r.records);
    if (!r.records) continue;
    const PhysicalPrinterInfo& d = p.PhysicalList()[0];
    EXPECT_EQ(std::u16string(d.szModelName), r.model);
    EXPECT_EQ(std::u16string(d.szDeviceName), r.name);
    EXPECT_EQ(d.dwConnectionType, 5u);
    EXPECT_EQ(d.bPortExists, r.portExists ? 1u : 0u);
    EXPECT_EQ(std::u16string(d.szPortName), r.portExists ? kPort : u"");
    EXPECT_EQ(std::u16string(d.szIPv6Address), r.portExists ? u"" : kId);
    EXPECT_EQ(std::u16string(d.szIPv4Address), u"192.0.2.61");
    EXPECT_EQ(std::u16string(d.szDeviceId), u"02005E102061");
  }
}

TEST(WsdPrinters, SearchesRetriedAndObjectDevicesSkipped) {
  Models m(2);
  CPrinter p(m.host());
  m.load(p);
  FakeWsd::State state;
  state.searches = {{}, {}, {item(u"Wide 7905", kId)}};
  CWsdPrinters wsd(p, [&] { return std::make_unique<FakeWsd>(state); });
  EXPECT_EQ(wsd.EnumWSDPrinterWithRetry(), 1u);
  EXPECT_EQ(state.searched, 3u);
  // A device whose port an existing printer object already has is left out.
  CPrinter q(m.host());
  m.load(q);
  PhysicalPrinterInfo object{};
  std::memcpy(object.szPortName, kPort.data(), kPort.size() * 2);
  object.bValid = object.bUseObjectList = 1;
  q.AppendPhysicalData(object);
  FakeWsd::State known;
  known.searches = {{item(u"Wide 7905", kId)}};
  known.ports[kId] = kPort;
  CWsdPrinters other(q, [&] { return std::make_unique<FakeWsd>(known); });
  EXPECT_EQ(other.EnumWSDPrinter(1000), 1u);  // the object's record only
}

class WsdInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env_.ok());
    setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
    pel::SpoolDriver d;
    d.name = "Drv PCL";
    const std::string src = env_.dir() / "src";
    writeFile(src + "/rm.so", "x");
    d.driver_path = d.data_file = d.config_file = "rm.so";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  void TearDown() override { unsetenv("PEL_FAKE_TIME"); }
  // The printer the component's installation makes on the device's port.
  void printerOnWsdPort() {
    ASSERT_EQ(pel::SpoolStore::add_local_port(u8(kPort)), 0u);
    pel::SpoolPrinter p;
    p.name = "Lab WSD";
    p.port = u8(kPort);
    p.driver = "Drv PCL";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  RootEnv env_;
};

TEST_F(WsdInstall, DeviceInstalledAndItsPrinterObjectTaken) {
  printerOnWsdPort();
  Models m;
  CPrinter p(m.host());
  m.load(p);
  p.SetCurrentModel(u"PEL Wide 7905");
  FakeWsd::State state;
  state.searches = {{item(u"Wide 7905", kId)}};
  state.portsAfterInstall[kId] = kPort;
  CWsdPrinters wsd(p, [&] { return std::make_unique<FakeWsd>(state); });
  ASSERT_EQ(wsd.EnumWSDPrinter(1000), 1u);
  const DWORD start = GetTickCount();
  EXPECT_EQ(wsd.InstallWSDPrinter(), 0);
  EXPECT_EQ(state.installed, std::vector<std::u16string>{kId});
  EXPECT_EQ(GetTickCount() - start, 2000u);  // found on the first try
  EXPECT_EQ(p.PortNames(), std::vector<std::u16string>{kPort});
  EXPECT_EQ(p.PortAddressMap()[kPort], u"192.0.2.61");
  ASSERT_EQ(p.PhysicalList().size(), 1u);  // the printer object's device in its place
  EXPECT_EQ(p.PhysicalList()[0].bUseObjectList, 1u);
  EXPECT_EQ(std::u16string(p.ExistingObjectList()[0].szPrinterName), u"Lab WSD");
}

TEST_F(WsdInstall, AFailedInstallationKeepsTheDevice) {
  Models m;
  CPrinter p(m.host());
  m.load(p);
  FakeWsd::State state;
  state.searches = {{item(u"Wide 7905", kId)}};
  state.installWorks = false;
  CWsdPrinters wsd(p, [&] { return std::make_unique<FakeWsd>(state); });
  ASSERT_EQ(wsd.EnumWSDPrinter(1000), 1u);
  EXPECT_EQ(wsd.InstallWSDPrinter(), 1);
  ASSERT_EQ(p.PhysicalList().size(), 1u);
  EXPECT_EQ(p.PhysicalList()[0].bPortExists, 0u);
  // The driver type found is none: 2.
  p.SetDriverCopied(0);
  EXPECT_EQ(wsd.InstallWSDPrinter(), 2);
}

TEST_F(WsdInstall, BidiSwitchedOffOnTheDevicesPrinters) {
  std::string error;
  auto tcp = [&](const std::string& name, const std::string& host) {
    pel::SpoolPort port;
    port.name = name;
    port.kind = "tcp";
    port.host = host;
    ASSERT_TRUE(pel::SpoolStore::add_port(port, &error)) << error;
  };
  tcp("IP_LOOP", "localhost");
  tcp("IP_OTHER", "192.0.2.77");
  ASSERT_EQ(pel::SpoolStore::add_local_port("127.0.0.1"), 0u);
  const std::pair<const char*, const char*> printers[] = {
      {"By name", "127.0.0.1"}, {"By host", "IP_LOOP"}, {"Other", "IP_OTHER"}};
  auto make = [&] {
    for (const auto& [name, port] : printers) {
      pel::SpoolPrinter p;
      p.name = name;
      p.port = port;
      p.driver = "Drv PCL";
      p.attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
      ASSERT_TRUE(pel::SpoolStore::add_printer_code(p, &error, true) == 0) << error;
    }
  };
  struct Row {
    uint32_t mode;
    std::vector<std::u16string> changed;
  };
  const Row rows[] = {{0, {u"By name"}}, {1, {u"By host"}}, {2, {}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    make();
    std::vector<std::u16string> changed;
    EXPECT_EQ(DisableBidiForAddress(u"127.0.0.1", r.mode, &changed), static_cast<int32_t>(r.changed.size()));
    EXPECT_EQ(changed, r.changed);
    for (const auto& [name, port] : printers) {
      const bool off = std::find(r.changed.begin(), r.changed.end(), u16(name)) != r.changed.end();
      EXPECT_EQ((pel::SpoolStore::printer(name)->attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) == 0, off) << name;
    }
  }
}

// The lists the network searches go out on, against `ip`'s view.
TEST(PortAddresses, AdapterListsMatchIp) {
  bool ok = false;
  const std::string v4 = run("ip -o -4 addr show 2>/dev/null", &ok);
  if (!ok) GTEST_SKIP() << "no ip program";
  std::set<std::u16string> broadcasts;
  for (size_t at = 0; (at = v4.find(" brd ", at)) != std::string::npos;) {
    at += 5;
    broadcasts.insert(u16(v4.substr(at, v4.find(' ', at) - at)));
  }
  std::vector<std::u16string> got;
  GetBroadcastAddresses(&got);
  EXPECT_EQ(std::set<std::u16string>(got.begin(), got.end()), broadcasts);
  // Scope identifiers: up, not loopback, with IPv6.
  const std::string v6 = run("ip -o -6 addr show up 2>/dev/null | grep -v ' lo '", &ok);
  std::set<std::u16string> indexes;
  for (size_t at = 0; at < v6.size();) {
    const size_t end = v6.find('\n', at);
    const std::string line = v6.substr(at, end - at);
    if (!line.empty()) indexes.insert(u16(line.substr(0, line.find(':'))));
    at = end == std::string::npos ? v6.size() : end + 1;
  }
  std::vector<std::u16string> ids;
  GetIPv6ScopeIds(&ids);
  EXPECT_EQ(std::set<std::u16string>(ids.begin(), ids.end()), indexes);
}

TEST(PortAddresses, NumericHostsAndPortAddresses) {
  std::u16string numeric;
  EXPECT_TRUE(GetNumericHost(u"localhost", &numeric));
  EXPECT_TRUE(numeric == u"127.0.0.1" || numeric == u"::1") << u8(numeric);
  EXPECT_TRUE(GetNumericHost(u"192.0.2.5", &numeric));
  EXPECT_EQ(numeric, u"192.0.2.5");
  EXPECT_FALSE(GetNumericHost(u"", &numeric));
  // A label of 64 characters: the resolver refuses it without asking a name server.
  EXPECT_FALSE(GetNumericHost(u"unresolvable-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.invalid", &numeric));
  RootEnv env;
  pel::SpoolPort port;
  port.name = "IP_5";
  port.kind = "tcp";
  port.host = "192.0.2.5";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(port, &error)) << error;
  std::u16string address;
  EXPECT_TRUE(GetXcvPortAddress(u"IP_5", &address));
  EXPECT_EQ(address, u"192.0.2.5");
  EXPECT_FALSE(GetXcvPortAddress(u"NOPE", &address));
  EXPECT_FALSE(GetXcvPortAddress(std::u16string(251, u'x'), &address));
}

}  // namespace
