// The wizard's network search in a lab network (scripts/netlab.sh): two
// printer agents of supported models and one device of a foreign
// sysObjectID, through the real management library and through the
// plug-in's own engine where the library's file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lab_util.h"
#include "platform/winmodule.h"
#include "printer_agent.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "probe_trace.h"
#include "search/network_search.h"
#include "platform/utf.h"
#include "temp_dir.h"

namespace wizard_search_lab_test {

using namespace probe::testutil;
const std::string kMgmtFixtures = PEL_MGMT_LAB_DIR "/fixtures/";
const std::string kProbeFixtures = PEL_PROBE_LAB_DIR "/fixtures/";

std::string narrow(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

const HMODULE kKeepLoaded =
    LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_PELMGMT).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);

struct Search {
  TempDir dir;
  probe::CPrinter printer{u16(dir / "medium/setup/pelinstall")};
  probe::CDeviceSetting setting;
  probe::SupportSetting support;
  explicit Search(bool library, bool multiDefault = false) {
    writeFile(dir / "pelmn.ini",
              std::string("[Setting]\nPrinter=A,B\nA=PEL Older\nB=PEL Newer\n[PEL Older]\n"
                          "OID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\nDLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\n") +
                  (multiDefault ? "SNMPV3_MULTI_DEFAULT=1\n" : "") +
                  "[PEL Newer]\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.2.5\n");
    EXPECT_TRUE(printer.LoadModelFile(u16(dir / "pelmn.ini"), u""));
    support.version = 4;
    support.sysObjectIds = {u"1.3.6.1.4.1.66604.1.11.93.1", u"1.3.6.1.4.1.66604.1.11.93.2.5"};
    support.netModelNames = {u"PEL Older", u"PEL Newer"};
    probe::NetworkSearchEnvironment& env = probe::SearchEnvironment();
    env = {};
    const std::string absent = dir / "absent.so";
    env.libraryPath = [library, absent](const probe::CPrinter&) { return u16(library ? PEL_PELMGMT : absent); };
    // The limited broadcast (see search_lab_test).
    env.broadcastAddresses = [] { return std::vector<std::u16string>{u"255.255.255.255"}; };
    env.hasIpv6 = [] { return false; };
    env.disableBidi = [](const std::u16string&, uint32_t, std::vector<std::u16string>*) {};
  }
  ~Search() { probe::SearchEnvironment() = {}; }
};

std::vector<std::string> listed(const std::vector<probe::DeviceEntry>& list) {
  std::vector<std::string> out;
  for (const probe::DeviceEntry& e : list)
    out.push_back(narrow(e.macAddress) + " " + narrow(e.ipv4Address) + " " + narrow(e.modelName));
  return out;
}

std::string bridgeAddress() {
  std::ifstream in("/sys/class/net/pelbr0/address");
  std::string text;
  std::getline(in, text);
  return text;
}

// Agents learn the lab host's hardware address once; were it to change as
// agents join, their answers would go to an address nobody has.
TEST(LabWizardSearch, HostAddressStaysAsAgentsJoin) {
  REQUIRE_NETLAB();
  const std::string before = bridgeAddress();
  ASSERT_FALSE(before.empty());
  {
    PrinterAgent a{{"192.0.2.57/24"}, kProbeFixtures + "mac51.data", "1.3.6.1.4.1.66604.1.11.93.1", "a", "a"};
    PrinterAgent b{{"192.0.2.58/24"}, kProbeFixtures + "mac52.data", "1.3.6.1.4.1.66604.1.11.93.2.5", "b", "b"};
    ASSERT_TRUE(a.ready() && b.ready());
    EXPECT_EQ(bridgeAddress(), before);
  }
  EXPECT_EQ(bridgeAddress(), before);
}

// A failure prints the search's trace.
TEST(LabWizardSearch, TwoPrintersSortedByMacOwnEngine) {
  REQUIRE_NETLAB();
  PrinterAgent b{{"192.0.2.54/24"}, kProbeFixtures + "mac52.data", "1.3.6.1.4.1.66604.1.11.93.2.5", "b", "b"};
  PrinterAgent a{{"192.0.2.55/24"}, kProbeFixtures + "mac51.data", "1.3.6.1.4.1.66604.1.11.93.1", "a", "a"};
  PrinterAgent other{{"192.0.2.56/24"}, kProbeFixtures + "mac52.data", "1.3.6.1.4.1.9.1", "c", "c"};
  ASSERT_TRUE(a.ready() && b.ready() && other.ready());
  Search s(false);
  // The search's own trace, shown when the list is not as expected.
  Trace log;
  s.setting.traceLog = &log.trace;
  std::vector<probe::DeviceEntry> list;
  probe::SearchNetworkPrinter(list, u"", s.setting, s.support, s.printer, 0, {});
  // Each printer over IPv4 and over its link-local IPv6 address, in MAC
  // order (found order within one MAC); the foreign device not at all.
  ASSERT_EQ(list.size(), 4u) << ::testing::PrintToString(listed(list)) << "\n" << log.Text();
  EXPECT_EQ(listed(list)[0], "0080920A0B51 192.0.2.55 PEL Older");
  EXPECT_EQ(listed(list)[1], "0080920A0B51  PEL Older");
  EXPECT_EQ(listed(list)[2], "0080920A0B52 192.0.2.54 PEL Newer");
  EXPECT_EQ(listed(list)[3], "0080920A0B52  PEL Newer");
  EXPECT_EQ(list[1].useIpv6, 1);
  EXPECT_FALSE(list[1].ipv6Address.empty());
}

TEST(LabWizardSearch, TwoPrintersOnceThroughTheLibrary) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(kKeepLoaded);
  PrinterAgent older{{"192.0.2.71/24"}, kMgmtFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1", "older", "older"};
  PrinterAgent newer{{"192.0.2.72/24"}, kMgmtFixtures + "newer.data", "1.3.6.1.4.1.66604.1.11.93.2.5", "newer",
                     "newer"};
  PrinterAgent other{{"192.0.2.73/24"}, kMgmtFixtures + "newer.data", "1.3.6.1.4.1.9.1", "c", "c"};
  ASSERT_TRUE(older.ready() && newer.ready() && other.ready());
  for (const char* community : {"", "\"walnut\""}) {
    SCOPED_TRACE(community);
    Search s(true);
    probe::SearchRequestOptions options;
    if (*community) options.Options[u"ro_community_name"] = u16(community);
    std::vector<probe::DeviceEntry> list;
    probe::SearchNetworkPrinter(list, u"", s.setting, s.support, s.printer, 0, options);
    // Each device once (the SNMPv3 pass finds them again), with the MAC of
    // the neighbour table, in MAC order.
    ASSERT_EQ(list.size(), 2u) << ::testing::PrintToString(listed(list));
    EXPECT_NE(list[0].ipv4Address, list[1].ipv4Address);
    EXPECT_LT(narrow(list[0].macAddress), narrow(list[1].macAddress));
    EXPECT_EQ(list[0].snmpVersion, 0);
  }
}

// The community option and the passes against agents that know only the
// lab's community: one of them has only the second built-in SNMPv3 user.
TEST(LabWizardSearch, CommunityAndPassesThroughTheLibrary) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(kKeepLoaded);
  PrinterAgent older{{"192.0.2.74/24"}, kMgmtFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1", "older", "older"};
  PrinterAgent newer{{"192.0.2.75/24"}, kMgmtFixtures + "newer.data", "1.3.6.1.4.1.66604.1.11.93.2.5", "newer",
                     "newer", "user2"};
  ASSERT_TRUE(older.ready() && newer.ready());
  struct Case {
    const char* name;
    bool multiDefault;
    const char* community;
    std::vector<std::string> listed;  // address and SNMP version, in address order
    std::vector<std::string> traced, notTraced;
  } cases[] = {
      {"a community the agents refuse: its pass alone finds nothing", false, "\"oak\"", {},
       {"snmpVersion = 0, vdmAccessDeviceType = -1"}, {"snmpVersion = 2"}},
      {"SNMPV3_MULTI_DEFAULT: the first user finds one, the second both, each listed once", true, "\"oak\"",
       {"192.0.2.74 v2", "192.0.2.75 v2"},
       {"snmpVersion = 0, vdmAccessDeviceType = -1", "snmpVersion = 2, vdmAccessDeviceType = 1",
        "snmpVersion = 2, vdmAccessDeviceType = 0"},
       {}},
      {"SNMPV3_MULTI_DEFAULT with the agents' community: found in v1, kept once", true, "\"walnut\"",
       {"192.0.2.74 v0", "192.0.2.75 v0"},
       {"snmpVersion = 2, vdmAccessDeviceType = 1", "snmpVersion = 2, vdmAccessDeviceType = 0"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search s(true, c.multiDefault);
    Trace log;
    s.setting.traceLog = &log.trace;
    probe::SearchRequestOptions options;
    options.Options[u"ro_community_name"] = u16(c.community);
    std::vector<probe::DeviceEntry> list;
    probe::SearchNetworkPrinter(list, u"", s.setting, s.support, s.printer, 0, options);
    std::vector<std::string> got;
    for (const probe::DeviceEntry& e : list)
      got.push_back(narrow(e.ipv4Address) + " v" + std::to_string(e.snmpVersion));
    // The MACs the neighbour table gives the agents are random: their order is not the addresses'.
    std::sort(got.begin(), got.end());
    const std::string text = log.Text();
    EXPECT_EQ(got, c.listed) << text;
    for (const std::string& line : c.traced) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const std::string& part : c.notTraced) EXPECT_EQ(text.find(part), std::string::npos) << part;
  }
}

// The own engine asks each answering device its MAC address and model while
// the broadcast still waits for silence: with a whole subnet answering at
// once, every printer is listed exactly once, with its own MAC address and
// the model it gives, and its queues are switched once.
TEST(LabWizardSearch, OwnEngineListsEachOf253PrintersOnce) {
  REQUIRE_NETLAB();
  TempDir lab;
  std::string fixture = "{\"printers\": [";
  std::vector<std::string> expected;
  for (int i = 2; i <= 254; ++i) {
    char mac[16], entry[400];
    std::snprintf(mac, sizeof mac, "02005E1021%02X", i);
    std::snprintf(entry, sizeof entry,
                  "%s{\"name\": \"p%d\", \"addresses\": [\"192.0.2.%d/24\"], \"mac\": \"02:00:5E:10:21:%02X\", "
                  "\"model\": \"PEL Wide %d\", \"sysObjectID\": \".1.3.6.1.4.1.66604.1.11.93.1\", "
                  "\"lpd_queues\": [\"lp\"], \"wsd\": false}",
                  i == 2 ? "" : ", ", i, i, i, i);
    fixture += entry;
    expected.push_back(std::string(mac) + " 192.0.2." + std::to_string(i) + " PEL Wide " + std::to_string(i));
  }
  writeFile(lab / "fixture.json", fixture + "]}");
  LabProcess printers({"--fakeprinter", lab / "fixture.json", lab / "state"});
  ASSERT_TRUE(printers.ready()) << "the fake printers did not start";
  Search s(false);
  s.support.version = 0;  // the model from "@PJL INFO ID"
  std::mutex m;
  std::multiset<std::string> switched;
  probe::SearchEnvironment().disableBidi = [&](const std::u16string& a, uint32_t, std::vector<std::u16string>*) {
    std::lock_guard<std::mutex> lock(m);
    switched.insert(narrow(a));
  };
  std::vector<probe::DeviceEntry> list;
  probe::SearchNetworkPrinter(list, u"", s.setting, s.support, s.printer, 0, {});
  // In MAC order, which is the addresses' here.
  EXPECT_EQ(listed(list), expected);
  std::multiset<std::string> addresses;
  for (int i = 2; i <= 254; ++i) addresses.insert("192.0.2." + std::to_string(i));
  EXPECT_EQ(switched, addresses);
}

}  // namespace wizard_search_lab_test
