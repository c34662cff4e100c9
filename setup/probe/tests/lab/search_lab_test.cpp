// The installation's network search in a lab network (scripts/netlab.sh):
// through the real management library against two printer agents and the
// load responder, by its passes, and through the plug-in's own engine
// where the library's file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lab_util.h"
#include "platform/winmodule.h"
#include "printer_agent.h"
#include "probe_test_util.h"
#include "probe_trace.h"
#include "printers/printer.h"
#include "search/check_printer.h"
#include "search/network_search.h"
#include "temp_dir.h"

namespace {

using namespace probe::testutil;
const std::string kMgmtFixtures = PEL_MGMT_LAB_DIR "/fixtures/";
const std::string kProbeFixtures = PEL_PROBE_LAB_DIR "/fixtures/";

// The library stays loaded for the whole program (see binding_lab_test).
const HMODULE kKeepLoaded =
    LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_PELMGMT).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);

// A CCheckPrinter ready to search, built on a two-model pelmn.ini of its own. The members stand in
// the order they depend on each other: dir must exist before the constructor writes into it, and
// since destruction runs backwards, checker goes before the info it was given and dir goes last.
struct Checker {
  TempDir dir;
  probe::CPrinterInfo info;
  probe::CCheckPrinter checker;
  Checker(bool multiDefault, const char* community, bool library, const probe::CTraceLog* log = nullptr) {
    // SNMPV3_MULTI_DEFAULT lands in [Older], because its line is inserted before the [Newer]
    // heading. Newer's OID ends in a dot, while the newer agent below reports
    // 1.3.6.1.4.1.66604.1.11.93.2.5, so the two are not equal as text.
    writeFile(dir / "pelmn.ini",
              std::string("[Setting]\nPrinter=A,B\nA=Older\nB=Newer\n[Older]\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\n"
                          "DLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\n") +
                  (multiDefault ? "SNMPV3_MULTI_DEFAULT=1\n" : "") + "[Newer]\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.2.\n");
    // The path has to be set before Load, and the models loaded before checker receives them.
    info.SetIniPath(u16(dir / "pelmn.ini"));
    info.Load(u"");
    checker.SetModelData(info);
    probe::CCheckPrinter::Environment env;
    // The limited broadcast: the lab's snmpd answers a subnet's broadcast
    // from the broadcast address, which the kernel refuses (the load
    // responder takes the adapters' own broadcast addresses).
    env.broadcastAddresses = [] { return std::vector<std::u16string>{u"255.255.255.255"}; };
    // Nothing creates this file, so with library false the path handed out leads nowhere. The
    // lambda copies the string, because it is called after this constructor's locals are gone.
    const std::string absent = dir / "absent.so";
    env.libraryPath = [library, absent](const probe::CPrinterInfo&) { return u16(library ? PEL_PELMGMT : absent); };
    checker.SetEnvironment(env);
    if (log) checker.SetTraceLog(log);
    probe::SearchRequestOptions options;
    // A null community leaves the option out altogether, which is a different case from an empty
    // one. The callers' double quotes are part of the value.
    if (community) options.Options[u"ro_community_name"] = u16(community);
    checker.SetRequestOptions(options);
  }
};

// Addresses from index `from` onwards; passing the count of an earlier search leaves just what a
// later one appended. A multiset keeps duplicates, so a device listed twice fails the comparison.
std::multiset<std::string> addresses(const probe::CCheckPrinter& c, size_t from = 0) {
  std::multiset<std::string> out;
  for (size_t i = from; i < c.Devices().size(); ++i) out.insert(c.Devices()[i].address);
  return out;
}

TEST(LabSearch, ThroughTheManagementLibraryByPasses) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(kKeepLoaded);
  PrinterAgent older{{"192.0.2.71/24", "fd00:2::71/64"}, kMgmtFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "older", "older"};
  PrinterAgent newer{{"192.0.2.72/24", "fd00:2::72/64"}, kMgmtFixtures + "newer.data",
                     "1.3.6.1.4.1.66604.1.11.93.2.5", "newer", "newer"};
  ASSERT_TRUE(older.ready() && newer.ready());
  // Both lists hold fragments looked for anywhere in the trace, which covers the IPv4 and the IPv6
  // search. The first case's "snmpVersion = 2" therefore rules out SNMPv3 passes in either of
  // them.
  struct Case {
    const char* name;
    bool multiDefault;
    const char* community;
    std::vector<std::string> traced, notTraced;
  } cases[] = {
      {"a community: its pass alone", false, "\"walnut\"", {"snmpVersion = 0, vdmAccessDeviceType = -1"},
       {"snmpVersion = 2"}},
      {"no community: the SNMPv3 pass finds them again, kept once", false, nullptr,
       {"snmpVersion = 0, vdmAccessDeviceType = -1", "snmpVersion = 2, vdmAccessDeviceType = -1"}, {}},
      {"SNMPV3_MULTI_DEFAULT: three passes", true, "\"walnut\"",
       {"snmpVersion = 2, vdmAccessDeviceType = 1", "snmpVersion = 2, vdmAccessDeviceType = 0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace t;
    // A new Checker for each case starts with an empty device list; otherwise the counts and the
    // v4 offset below would include the previous case's devices.
    Checker s(c.multiDefault, c.community, true, &t.trace);
    const uint32_t v4 = s.checker.EnumNetworkPrinter_Protocol(1, 0);
    EXPECT_EQ(v4, 2u);
    EXPECT_EQ(addresses(s.checker), (std::multiset<std::string>{"192.0.2.71", "192.0.2.72"}));
    // Version 0 also in the cases with SNMPv3 passes: a device found again keeps the entry of the
    // first pass.
    for (const probe::FoundNetworkDevice& d : s.checker.Devices()) {
      EXPECT_EQ(d.snmpVersion, 0) << d.address;
      EXPECT_EQ(d.protocol, 1);
    }
    // The IPv6 search by the all-nodes group of each scope: link-local
    // answers, kept without their scope.
    const uint32_t v6 = s.checker.EnumNetworkPrinter_Protocol(2, v4);
    EXPECT_EQ(v6, 2u);
    for (const std::string& a : addresses(s.checker, v4)) {
      EXPECT_EQ(a.find('%'), std::string::npos) << a;
      EXPECT_NE(a.find(':'), std::string::npos) << a;
    }
    const std::string text = t.Text();
    for (const std::string& line : c.traced) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const std::string& part : c.notTraced) EXPECT_EQ(text.find(part), std::string::npos) << part;
    // The text stops at the '%', so the interface that follows it is left open.
    EXPECT_NE(text.find("Found 2 printer(s) with snmpVersion = 0 and pszIpAddress = ff02::1%"), std::string::npos);
  }
}

TEST(LabSearch, TheLoadResponderThroughTheLibrary) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(kKeepLoaded);
  std::vector<std::string> args = {"--agent"};
  std::multiset<std::string> expected;
  // Hosts 2 to 254 make 253 addresses; .1 is the lab host's own, and .0 and .255 are the subnet's
  // network and broadcast addresses.
  for (int i = 2; i <= 254; ++i) {
    args.push_back("192.0.2." + std::to_string(i) + "/24");
    expected.insert("192.0.2." + std::to_string(i));
  }
  for (const char* a : {"--", "/usr/bin/python3", PEL_MGMT_LAB_DIR "/load_responder.py", "161"}) args.push_back(a);
  LabProcess responder(args);
  ASSERT_TRUE(responder.ready());
  Checker s(false, "\"walnut\"", true);
  EXPECT_EQ(s.checker.EnumNetworkPrinter_Protocol(1, 0), 253u);
  // The count alone would miss one device listed twice in place of another; comparing the
  // multisets shows it.
  EXPECT_EQ(addresses(s.checker), expected);
}

TEST(LabSearch, TheOwnEngineWithoutTheLibrary) {
  REQUIRE_NETLAB();
  PrinterAgent older{{"192.0.2.54/24", "fd00:2::54/64"}, kProbeFixtures + "mac51.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "a", "a"};
  // Its sysObjectID matches neither model in pelmn.ini, so the searches below must return 1
  // although two agents are running.
  PrinterAgent other{{"192.0.2.56/24"}, kProbeFixtures + "mac52.data", "1.3.6.1.4.1.9.1", "c", "c"};
  ASSERT_TRUE(older.ready() && other.ready());
  Checker s(false, nullptr, false);
  ASSERT_EQ(s.checker.EnumNetworkPrinter_Protocol(1, 0), 1u);
  // This reference is used only before the IPv6 search, which adds an entry and may move the
  // existing ones.
  const probe::FoundNetworkDevice& d = s.checker.Devices()[0];
  EXPECT_EQ(d.address, "192.0.2.54");
  EXPECT_EQ(d.macAddress, "0080920A0B51");
  EXPECT_EQ(d.sysObjectId, "1.3.6.1.4.1.66604.1.11.93.1");
  EXPECT_EQ(d.flags, 0x10001u);
  // The same printer over IPv6 becomes a second entry at index 1 with the same MAC address; it is
  // not merged into the first.
  ASSERT_EQ(s.checker.EnumNetworkPrinter_Protocol(2, 1), 1u);
  EXPECT_EQ(s.checker.Devices()[1].macAddress, "0080920A0B51");
  EXPECT_EQ(s.checker.Devices()[1].address.find('%'), std::string::npos);
}

// The wizard's search through the library runs its IPv4 and IPv6 searches
// side by side: an agent that answers the broadcast only once the IPv6
// search has reached it is found over both (one after the other, the
// broadcast's wait ends before the IPv6 search begins).
TEST(LabSearch, TheLibrarysTwoSearchesRunSideBySide) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(kKeepLoaded);
  LabProcess responder({"--agent", "192.0.2.63/24", "--", "/usr/bin/python3", PEL_PROBE_LAB_DIR "/paired_responder.py",
                        "0080920A0B63"});
  ASSERT_TRUE(responder.ready());
  TempDir dir;
  writeFile(dir / "pelmn.ini", "[Setting]\nPrinter=A\nA=Older\n[Older]\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\n"
                               "DLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\n");
  probe::CPrinter printer(u16(dir / "medium/setup/pelinstall"));
  ASSERT_TRUE(printer.LoadModelFile(u16(dir / "pelmn.ini"), u""));
  probe::CDeviceSetting setting;
  probe::SupportSetting support;
  support.sysObjectIds = {u"1.3.6.1.4.1.66604.1.11.93.1"};
  // The environment is shared by the whole program. It is cleared first to drop earlier settings
  // and again right after the search; no ASSERT stands in between, so a failed check cannot return
  // early and leave these functions to the next test.
  probe::NetworkSearchEnvironment& env = probe::SearchEnvironment();
  env = {};
  env.libraryPath = [](const probe::CPrinter&) { return u16(PEL_PELMGMT); };
  env.hasIpv6 = [] { return true; };
  // The subnet's own broadcast address, unlike in Checker: a Python responder answers here, not
  // snmpd.
  env.broadcastAddresses = [] { return std::vector<std::u16string>{u"192.0.2.255"}; };
  probe::SearchRequestOptions options;
  options.Options[u"ro_community_name"] = u"\"walnut\"";
  std::vector<probe::DeviceEntry> list;
  probe::SearchNetworkPrinter(list, u"", setting, support, printer, 0, options);
  probe::SearchEnvironment() = {};
  // Both by the agent's one interface, whose MAC the neighbour table gives.
  std::multiset<std::string> four, six, macs;
  for (const probe::DeviceEntry& e : list) {
    macs.insert(u8(e.macAddress));
    if (e.useIpv6) six.insert(u8(e.ipv6Address));
    else four.insert(u8(e.ipv4Address));
  }
  EXPECT_EQ(four, std::multiset<std::string>{"192.0.2.63"});
  // Just the number is checked, as the test does not set the agent's IPv6 address.
  EXPECT_EQ(six.size(), 1u);
  ASSERT_EQ(macs.size(), 2u);
  // In a sorted multiset, equal first and last elements mean that all are equal: both entries
  // carry one MAC address.
  EXPECT_EQ(*macs.begin(), *macs.rbegin());
  EXPECT_EQ(macs.begin()->size(), 12u);
}

}  // namespace
