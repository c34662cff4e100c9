// The wizard's network and WSD searches: the library path's passes and
// answers (the stand-in management library with scripted hits), the own
// path's discovery and PJL model question, the WSD-port filter, the WSD
// records, the support check and the MAC order.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/recording_services.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "search/network_search.h"
#include "temp_dir.h"

namespace network_search_test {

using namespace probe;
using namespace probe::testutil;
using probe::fakes::CallList;
using probe::fakes::narrow;

const char kModelA[] = "1.3.6.1.4.1.66604.1.11.93.1";
const char kModelW[] = "1.3.6.1.4.1.66604.1.11.94.1";

struct FakeLibrary {
  HMODULE module =
      LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_FAKE_VDM).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const char* (*log)() = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "FakeVdmLog"));
  void (*clear)() = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeVdmClear"));
  void (*setHits)(int32_t, const char*) =
      reinterpret_cast<void (*)(int32_t, const char*)>(GetProcAddress(module, "FakeVdmSetHits"));
  void hits(int32_t version, const std::string& lines) { setHits(version, lines.c_str()); }
  FakeLibrary() { clear(); }
  ~FakeLibrary() {
    clear();
    FreeLibrary(module);
  }
};

// Two models: A, and W whose driver must use a WSD port.
struct Fixture {
  TempDir dir;
  CPrinter printer{u16(dir / "medium/setup/pelinstall")};
  CDeviceSetting setting;
  SupportSetting support;
  CallList calls;
  std::map<std::u16string, std::u16string> macs;
  explicit Fixture(bool multiDefault = false, const std::string& extra = "") {
    writeFile(dir / "pelmn.ini",
              std::string("[Setting]\nPrinter=A,W\nA=PEL Model A\nW=PEL Model W\n[PEL Model A]\nOID_PRINTER=") + kModelA +
                  "\nDLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\nWSD_PRINTERNAME=Model A\n" +
                  (multiDefault ? "SNMPV3_MULTI_DEFAULT=1\n" : "") + "[PEL Model W]\nOID_PRINTER=" + kModelW +
                  "\nClientOS_Forced_WSD_PORT=ON\nWSD_PRINTERNAME=Model A\n" + extra);
    EXPECT_TRUE(printer.LoadModelFile(u16(dir / "pelmn.ini"), u""));
    support.sysObjectIds = {u16(kModelA), u16(kModelW)};
    support.netModelNames = {u"PEL Model A", u"PEL Model W"};
    NetworkSearchEnvironment& env = SearchEnvironment();
    env = {};
    env.libraryPath = [](const CPrinter&) { return u16(PEL_FAKE_VDM); };
    env.hasIpv6 = [] { return true; };
    env.broadcastAddresses = [] { return std::vector<std::u16string>{u"192.0.2.255"}; };
    env.scopeIds = [] { return std::vector<std::u16string>{u"3"}; };
    env.networkDiscoveryAllowed = [] { return FALSE; };
    env.macAddress = [this](CTvqDll&, const std::u16string& a, int32_t) { return macs[a]; };
    env.disableBidi = [this](const std::u16string& a, uint32_t mode, std::vector<std::u16string>*) {
      calls.push_back("DisableBidi(" + narrow(a) + (mode == 1 ? "" : "," + std::to_string(mode)) + ")");
    };
  }
  ~Fixture() { SearchEnvironment() = {}; }
};

// The searches asked, those over IPv4 first: the IPv6 ones run beside them,
// so only the order within a protocol is fixed.
std::vector<std::string> finds(const std::string& log) {
  std::vector<std::string> out, six;
  size_t at = 0;
  while ((at = log.find("FindGeneric ", at)) != std::string::npos) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at + 12, end - at - 12);
    const size_t v = line.find("version="), s = line.find("selector="), t = line.find("timeout=");
    (line.find(" protocol=5 ") != std::string::npos ? six : out)
        .push_back(line.substr(0, line.find(' ')) + " " + line.substr(v + 8, line.find(' ', v) - v - 8) + " " +
                   line.substr(s + 9) + " " + line.substr(t + 8, line.find(' ', t) - t - 8));
    at = end;
  }
  out.insert(out.end(), six.begin(), six.end());
  return out;
}

std::vector<std::string> summary(const std::vector<DeviceEntry>& list) {
  std::vector<std::string> out;
  for (const DeviceEntry& e : list)
    out.push_back(narrow(e.macAddress) + " " + narrow(e.useIpv6 ? e.ipv6Address : e.ipv4Address) + " " +
                  narrow(e.modelName) + " v" + std::to_string(e.snmpVersion) + " wsd" + std::to_string(e.wsd));
  return out;
}

TEST(NetworkSearch, LibraryPassesByCommunityTargetAndProtocols) {
  FakeLibrary lib;
  ASSERT_TRUE(lib.module && lib.setHits);
  struct Case {
    const char* name;
    bool multiDefault;
    const char* community;
    const char16_t* target;
    bool ipv6;
    std::vector<std::string> finds;
  } cases[] = {
      {"no community: community pass, SNMPv3 pass, both protocols", false, nullptr, u"", true,
       {"192.0.2.255 0 -1 1000", "192.0.2.255 2 -1 1000", "ff02::1%3 0 -1 1000", "ff02::1%3 2 -1 1000"}},
      {"community in quotes: one pass", false, "\"walnut\"", u"", true,
       {"192.0.2.255 0 -1 1000", "ff02::1%3 0 -1 1000"}},
      {"two characters are no community", false, "\"\"", u"", false,
       {"192.0.2.255 0 -1 2000", "192.0.2.255 2 -1 2000"}},
      {"SNMPV3_MULTI_DEFAULT: three passes whatever the community", true, "\"walnut\"", u"", false,
       {"192.0.2.255 0 -1 2000", "192.0.2.255 2 1 2000", "192.0.2.255 2 0 2000"}},
      {"an IPv4 target skips IPv6", false, "\"walnut\"", u"198.51.100.7", true, {"198.51.100.7 0 -1 1000"}},
      {"an IPv6 target in both phases", false, "\"walnut\"", u"2001:db8::7", true,
       {"2001:db8::7 0 -1 1000", "2001:db8::7 0 -1 1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.clear();
    lib.hits(0, "");
    Fixture f(c.multiDefault);
    SearchEnvironment().hasIpv6 = [&c] { return c.ipv6; };
    SearchRequestOptions options;
    if (c.community) options.Options[u"ro_community_name"] = u16(c.community);
    std::vector<DeviceEntry> list;
    EXPECT_EQ(SearchNetworkPrinter(list, c.target, f.setting, f.support, f.printer, 0, options), 0u);
    EXPECT_EQ(finds(lib.log()), c.finds);
    EXPECT_EQ(std::string(lib.log()).find("CmdSetCommunityFind=walnut") != std::string::npos,
              c.community && std::string(c.community) == "\"walnut\"");
  }
}

TEST(NetworkSearch, LibraryAnswersSupportedOnceSortedByMac) {
  FakeLibrary lib;
  // A and W answer in both passes; a foreign device and one without a MAC
  // in the neighbour table answer too.
  lib.hits(0, std::string("192.0.2.9 ") + kModelA + "\n192.0.2.5 " + kModelW + "\n192.0.2.6 1.3.6.1.4.1.9.1\n" +
                  "192.0.2.8 " + kModelA + "\n");
  lib.hits(2, std::string("192.0.2.9 ") + kModelA + "\n192.0.2.5 " + kModelW + "\n192.0.2.7 " + kModelA + "\n");
  Fixture f;
  SearchEnvironment().hasIpv6 = [] { return false; };
  f.macs = {{u"192.0.2.9", u" 0000A1000001 "}, {u"192.0.2.5", u"0000a2000002"}, {u"192.0.2.7", u"0000A3000003"},
            {u"192.0.2.6", u"0000A4000004"}};
  std::vector<DeviceEntry> list;
  EXPECT_EQ(SearchNetworkPrinter(list, u"", f.setting, f.support, f.printer, 0, {}), 3u);
  EXPECT_EQ(summary(list), (std::vector<std::string>{"0000A1000001 192.0.2.9 PEL Model A v0 wsd0",
                                                     "0000a2000002 192.0.2.5 PEL Model W v0 wsd1",
                                                     "0000A3000003 192.0.2.7 PEL Model A v2 wsd0"}));
  EXPECT_EQ(list[0].connection, 2);
  EXPECT_EQ(list[0].networkKind, -1);

  // The WSD variant: the WSD-port model goes when the firewall check says
  // FALSE; a device without a MAC stays.
  lib.hits(0, std::string("192.0.2.9 ") + kModelA + "\n192.0.2.5 " + kModelW + "\n192.0.2.8 " + kModelA + "\n");
  lib.hits(2, std::string("192.0.2.5 ") + kModelW + "\n");
  list.clear();
  EXPECT_EQ(SearchNetworkPrinterIncludeWSD(list, 0, f.setting, f.support, f.printer, u"", {}), 2u);
  EXPECT_EQ(summary(list), (std::vector<std::string>{" 192.0.2.8 PEL Model A v0 wsd0",
                                                     "0000A1000001 192.0.2.9 PEL Model A v0 wsd0"}));
  // TRUE: kept, once for its MAC although it answers on two addresses.
  SearchEnvironment().networkDiscoveryAllowed = [] { return TRUE; };
  f.macs[u"192.0.2.15"] = u"0000a2000002";
  lib.hits(2, std::string("192.0.2.15 ") + kModelW + "\n");
  list.clear();
  EXPECT_EQ(SearchNetworkPrinterIncludeWSD(list, 0, f.setting, f.support, f.printer, u"", {}), 3u);
  EXPECT_EQ(summary(list)[2], "0000a2000002 192.0.2.5 PEL Model W v0 wsd1");
  EXPECT_EQ(f.setting.networkDiscoveryAllowed, 1);
}

TEST(NetworkSearch, OwnPathModelsByTableOrPjl) {
  Fixture f;
  SearchEnvironment().libraryPath = [](const CPrinter&) { return std::u16string(u"/nonexistent/pelmgmt.so"); };
  auto hit = [](const char* address, const char* mac, const char* oid) {
    NetSearchHit h;
    std::memset(&h, 0, sizeof h);
    std::strcpy(h.address, address);
    std::strcpy(h.macAddress, mac);
    std::strcpy(h.sysObjectId, oid);
    return h;
  };
  auto* net = new fakes::RecordingNetConnection(&f.calls);
  net->hits = {hit("192.0.2.20", "0000B2", kModelA), hit("192.0.2.21", "0000B1", "1.3.6.1.4.1.9.1")};
  net->replies = {u"\"PEL Model A\"", u"second"};
  std::vector<std::unique_ptr<INetConnection>> made;
  int n = 0;
  SearchEnvironment().connection = [&]() -> std::unique_ptr<INetConnection> {
    // The first is the discovery, the second the PJL side.
    if (n++ == 0) return std::unique_ptr<INetConnection>(net);
    auto* pjl = new fakes::RecordingNetConnection(&f.calls);
    pjl->replies = net->replies;
    return std::unique_ptr<INetConnection>(pjl);
  };
  // Older settings: the model is the printer's "@PJL INFO ID" answer without quotes.
  std::vector<DeviceEntry> list;
  EXPECT_EQ(SearchNetworkPrinter(list, u"", f.setting, f.support, f.printer, 0, {}), 2u);  // one per kind
  EXPECT_EQ(summary(list)[0], "0000B2 192.0.2.20 PEL Model A v0 wsd0");
  EXPECT_EQ(summary(list)[1], "0000B2 192.0.2.20 PEL Model A v0 wsd0");  // the IPv6 kind: the same fake hits
  EXPECT_EQ(list[1].useIpv6, 1);
  // Both searches first (side by side where the connection can), then their hits.
  EXPECT_EQ(f.calls, (CallList{"Discover(1)", "Discover(2)", "DisableBidi(192.0.2.20)",
                               "SendCommand(192.0.2.20,@PJL INFO ID\r\n)", "DisableBidi(192.0.2.20)",
                               "SendCommand(192.0.2.20,@PJL INFO ID\r\n)"}));
  // Version 4 and later: the model from the table, no PJL; a hit whose
  // exchange fails is dropped in the older way.
  f.support.version = 4;
  f.calls.clear();
  n = 0;
  net = new fakes::RecordingNetConnection(&f.calls);
  net->hits = {hit("192.0.2.20", "0000B2", kModelA)};
  list.clear();
  EXPECT_EQ(SearchNetworkPrinter(list, u"", f.setting, f.support, f.printer, 0, {}), 2u);
  EXPECT_EQ(f.calls, (CallList{"Discover(1)", "Discover(2)", "DisableBidi(192.0.2.20)", "DisableBidi(192.0.2.20)"}));
  f.support.version = 0;
  n = 0;
  net = new fakes::RecordingNetConnection(&f.calls);
  net->hits = {hit("192.0.2.20", "0000B2", kModelA)};
  net->answer = false;
  SearchEnvironment().connection = [&]() -> std::unique_ptr<INetConnection> {
    if (n++ == 0) return std::unique_ptr<INetConnection>(net);
    auto* pjl = new fakes::RecordingNetConnection(&f.calls);
    pjl->answer = false;
    return std::unique_ptr<INetConnection>(pjl);
  };
  list.clear();
  EXPECT_EQ(SearchNetworkPrinter(list, u"", f.setting, f.support, f.printer, 0, {}), 0u);
}

WsdDataRecord record(const char16_t* name, const char16_t* id, const char16_t* address, const char16_t* mac) {
  WsdDataRecord r{};
  auto put = [](WCHAR* to, const char16_t* from) { std::memcpy(to, from, std::char_traits<char16_t>::length(from) * 2); };
  put(r.deviceName, name);
  put(r.deviceId, id);
  put(r.address, address);
  put(r.macAddress, mac);
  return r;
}

TEST(NetworkSearch, WsdRecordsPerModelWithMakerPrefix) {
  struct Case {
    const char* name;
    const char16_t* manufacturer;
    const char16_t* device;
    bool result;
    std::vector<std::string> entries;
  } cases[] = {
      {"the maker, a blank and the name make a model: two models of the name, two entries", u"PEL", u"Model A", true,
       {"0000C1 2001:db8::5 PEL Model A v0 wsd0", "0000C1 2001:db8::5 PEL Model A v0 wsd0"}},
      // A name that, prefixed or not, is no model of the file gives the
      // model that named it, which is what the installer core can install.
      {"a name without the maker that makes no model", u"PEL", u"model a", true,
       {"0000C1 2001:db8::5 PEL Model A v0 wsd0", "0000C1 2001:db8::5 PEL Model W v0 wsd0"}},
      {"a name that begins with the maker is not prefixed", u"model", u"model a", true,
       {"0000C1 2001:db8::5 PEL Model A v0 wsd0", "0000C1 2001:db8::5 PEL Model W v0 wsd0"}},
      {"no maker", u"", u"Model A", true, {"0000C1 2001:db8::5 PEL Model A v0 wsd0", "0000C1 2001:db8::5 PEL Model W v0 wsd0"}},
      {"no model of the name", u"PEL", u"Model B", true, {}},
      {"the search failed", u"PEL", u"Model A", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto* wsd = new fakes::RecordingWsdSupport(&f.calls);
    wsd->results = {record(c.device, u"urn:uuid:1", u"2001:db8::5", u"0000C1")};
    wsd->searchResult = c.result;
    SearchEnvironment().wsdSupport = [&](const CPrinter&) { return std::unique_ptr<IWsdSupport>(wsd); };
    std::vector<DeviceEntry> list;
    EXPECT_EQ(SearchWSDPrinter(f.setting, f.printer, c.manufacturer, list), c.entries.size());
    EXPECT_EQ(summary(list), c.entries);
    if (!list.empty()) {
      EXPECT_EQ(list[0].useIpv6, 1);
      EXPECT_EQ(narrow(list[0].wsdNodeName), "urn:uuid:1");
    }
    EXPECT_EQ(f.calls.back(), "Release");
  }
  // An address that is no number is kept as the IPv4 text.
  Fixture f;
  auto* wsd = new fakes::RecordingWsdSupport(&f.calls);
  wsd->results = {record(u"Model A", u"urn:uuid:1", u"printer.invalid", u"0000C1"),
                  record(u"Model A", u"urn:uuid:2", u"192.0.2.30", u"0000c0")};
  SearchEnvironment().wsdSupport = [&](const CPrinter&) { return std::unique_ptr<IWsdSupport>(wsd); };
  std::vector<DeviceEntry> list;
  EXPECT_EQ(SearchWSDPrinter(f.setting, f.printer, u"", list), 4u);
  EXPECT_EQ(summary(list)[0], "0000c0 192.0.2.30 PEL Model A v0 wsd0");
  EXPECT_EQ(summary(list)[3], "0000C1 printer.invalid PEL Model W v0 wsd0");
  EXPECT_EQ(list[3].useIpv6, 0);
}

TEST(NetworkSearch, ObjectIdsAndModelNames) {
  SupportSetting support;
  support.sysObjectIds = {u"", u"1.3.6.1.4.1.66604.2.", u"1.3.6.1.4.1.66604.1.11.93.1", u"1.3.6.1.4.1.66604.3.A"};
  support.netModelNames = {u"none", u"prefix", u"exact"};
  struct Case {
    const char* oid;
    int32_t unlisted;
    const char* model;
  } cases[] = {
      {"1.3.6.1.4.1.66604.2.4.1", 0, ""},  // a prefix lists, but names no model
      {"1.3.6.1.4.1.66604.2.", 0, "prefix"},
      {"1.3.6.1.4.1.66604.1.11.93.1", 0, "exact"},
      {"1.3.6.1.4.1.66604.1.11.93.10", 1, ""},
      {"1.3.6.1.4.1.66604.3.a", 0, ""},  // without case; MODEL_NAME list too short
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    NetSearchHit hit;
    std::memset(&hit, 0, sizeof hit);
    std::strcpy(hit.sysObjectId, c.oid);
    EXPECT_EQ(IsUnlistedObjectId(hit, support), c.unlisted);
    EXPECT_EQ(narrow(GetModelNameFromObjectId(hit, support)), c.model);
  }
  NetSearchHit hit;
  std::memset(&hit, 0, sizeof hit);
  EXPECT_EQ(IsUnlistedObjectId(hit, SupportSetting{}), 1);
}

TEST(NetworkSearch, SortByMacWithoutCaseKeepsFoundOrder) {
  std::vector<DeviceEntry> list(5);
  const char16_t* macs[] = {u"0000BB", u"0000aa", u"", u"0000AA", u"0000ab"};
  for (int i = 0; i < 5; ++i) {
    list[i].macAddress = macs[i];
    list[i].ipv4Address = std::u16string(1, static_cast<char16_t>(u'0' + i));
  }
  SortDeviceList(list);
  std::string order;
  for (const DeviceEntry& e : list) order += narrow(e.ipv4Address);
  EXPECT_EQ(order, "21340");
}

}  // namespace network_search_test
