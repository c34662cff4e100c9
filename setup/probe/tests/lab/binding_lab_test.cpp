// The management library bound by its path, in a lab network
// (scripts/netlab.sh): both fixture agents found over IPv4 and IPv6, an
// unusable protocol, and the MAC address of a host from the neighbour table
// against what the host's agent says of its interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "config/trace_log.h"
#include "device/tvq_dll.h"
#include "lab_util.h"
#include "printer_agent.h"
#include "probe_test_util.h"
#include "probe_trace.h"
#include "root_env.h"

namespace {

using namespace probe::testutil;
const std::string kFixtures = PEL_MGMT_LAB_DIR "/fixtures/";

// The library stays loaded for the whole program: unloading it loses the
// memory its socket layer set up on first use, which the leak checker then
// reports against whichever test unloaded it last.
const HMODULE kKeepLoaded =
    LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_PELMGMT).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);

// The hardware address the host's agent gives for its interface "eth0", as
// twelve upper-case digits.
std::string AgentMac(const std::string& address) {
  const std::string walk = run("MIBS= snmpwalk -v1 -c walnut -On -Oq " + address + " .1.3.6.1.2.1.2.2.1.2");
  // Lines ".1.3.6.1.2.1.2.2.1.2.N "eth0"".
  const size_t at = walk.find(" \"eth0\"");
  if (at == std::string::npos) return {};
  const size_t dot = walk.rfind('.', at);
  const std::string index = walk.substr(dot + 1, at - dot - 1);
  std::string octets = run("MIBS= snmpget -v1 -c walnut -Ox -Oqv " + address + " .1.3.6.1.2.1.2.2.1.6." + index);
  std::string mac;
  for (char c : octets)
    if (std::isxdigit(static_cast<unsigned char>(c))) mac += static_cast<char>(std::toupper(c));
  return mac;
}

TEST(LabBinding, FindsBothAgentsOverIpv4AndIpv6) {
  REQUIRE_NETLAB();
  PrinterAgent older{{"192.0.2.71/24", "fd00:2::71/64"}, kFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "older", "older"};
  PrinterAgent newer{{"192.0.2.72/24", "fd00:2::72/64"}, kFixtures + "newer.data",
                     "1.3.6.1.4.1.66604.1.11.93.2.5", "newer", "newer"};
  ASSERT_TRUE(older.ready() && newer.ready());
  Trace t;
  probe::CTvqDll dll(u16(PEL_PELMGMT), &t.trace);
  ASSERT_TRUE(kKeepLoaded);
  ASSERT_TRUE(dll.Load());
  uintptr_t handle = 0;
  ASSERT_EQ(dll.Init(&handle), 0);
  dll.SetFindTimeout(2000);
  struct Search {
    int32_t protocol;
    const char* address;
  } searches[] = {{1, "255.255.255.255"}, {5, "ff02::1%pelbr0"}};
  for (const Search& s : searches) {
    SCOPED_TRACE(s.address);
    EXPECT_EQ(dll.FindDeviceSNMPGeneric("", handle, s.protocol, 0, -1, s.address), 2);
    std::set<std::string> models;
    std::string address, name, oid;
    while (dll.GetDeviceNext(handle, &address, &name, &oid) & 0xFFFF) models.insert(oid);
    EXPECT_EQ(models, (std::set<std::string>{"1.3.6.1.4.1.66604.1.11.93.1", "1.3.6.1.4.1.66604.1.11.93.2.5"}));
  }
  const std::string text = t.Text();
  EXPECT_NE(text.find("protocol: IPV6"), std::string::npos);
  EXPECT_NE(text.find("nNumPrinter: 2"), std::string::npos);
  EXPECT_NE(text.find("FindDeviceSNMPGeneric End"), std::string::npos);
  dll.UnInit(handle);
}

TEST(LabBinding, UnusableProtocolStopsAtOnce) {
  REQUIRE_NETLAB();
  Trace t;
  probe::CTvqDll dll(u16(PEL_PELMGMT), &t.trace);
  uintptr_t handle = 0;
  ASSERT_EQ(dll.Init(&handle), 0);
  EXPECT_EQ(dll.FindDeviceSNMPGeneric("walnut", handle, 3, 0, -1, "255.255.255.255"), 0);
  const std::string text = t.Text();
  EXPECT_NE(text.find("TransportAvailable start"), std::string::npos);
  EXPECT_EQ(text.find("TransportAvailable end"), std::string::npos) << text;
  EXPECT_EQ(text.find("FindDeviceSNMPGeneric start"), std::string::npos);
  dll.UnInit(handle);
}

TEST(LabBinding, MacAddressFromTheNeighbourTable) {
  REQUIRE_NETLAB();
  PrinterAgent agent{{"192.0.2.73/24", "fd00:2::73/64"}, kFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "mac", "mac"};
  ASSERT_TRUE(agent.ready());
  const std::string expected = AgentMac("192.0.2.73");
  ASSERT_EQ(expected.size(), 12u);
  probe::CTvqDll dll(u16(PEL_PELMGMT));
  struct Case {
    const char* address;
    int32_t family;
  } cases[] = {{"192.0.2.73", 2}, {"fd00:2::73", 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Once with the entry the agent's answers left, once from an empty table.
    EXPECT_EQ(dll.GetMacAddrFromIP(std::string(c.address), c.family), expected);
    ASSERT_EQ(std::system("ip neigh flush all > /dev/null 2>&1"), 0);
    EXPECT_EQ(run(std::string("ip neigh show ") + c.address), "");
    EXPECT_EQ(dll.GetMacAddrFromIP(std::string(c.address), c.family), expected);
  }
  // Nobody has this address: no answer, after at most a second.
  EXPECT_EQ(dll.GetMacAddrFromIP(std::string("192.0.2.250"), 2), "");
}

}  // namespace
