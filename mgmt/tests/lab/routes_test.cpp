/*
 * Checks route lookup, hardware addresses and source address choice against a network built with
 * ip commands in the lab namespace. The fixture creates the links once for the suite, and each
 * test then skips or fails early if the lab or the links are not there. One table of destinations
 * is run through CPmcLocalTables twice, first with the IP Helper functions and then with the
 * forward table hidden, so that both backends must give the same answers. The remaining tests go
 * through CPmcResolver and compare its results with what ip and if_nametoindex report.
 */
#include <net/if.h>

#include <cstring>
#include <string>
#include <vector>

#include "lab_util.h"
#include "net/CPmcLocalTables.h"
#include "net/CPmcResolver.h"
#include "net/IPmcResolver.h"
#include "platform/iphlpapi.h"
#include "platform/winerror.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"

namespace {
// Links are veth pairs (pdN and its peer pdNp; the dummy driver is not
// everywhere): pd1 198.51.100.1/24 (and 2001:db8::1/64), pd2 203.0.113.1/24, pd3
// 192.0.2.130/25 with the default route, pd4 without an address carrying
// 198.51.100.128/25, and a host route 198.51.100.77 over pd2.
class LabRoutes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!in_netlab()) return;
    // The script is passed to bash inside single quotes, so it must not contain one itself; $i is
    // then expanded by the inner bash. "set -e" turns the first failing command into a non-zero
    // status. Both ends of a pair are set up because a veth link has no carrier while its peer is
    // down. "nodad" makes the IPv6 address usable at once, without waiting for duplicate address
    // detection.
    const char* script =
        "set -e;"
        "for i in 1 2 3 4; do ip link add pd$i type veth peer name pd${i}p;"
        " ip link set pd${i}p up; ip link set pd$i up; done;"
        "ip addr add 198.51.100.1/24 dev pd1;"
        "ip -6 addr add 2001:db8::1/64 dev pd1 nodad;"
        "ip addr add 203.0.113.1/24 dev pd2;"
        "ip addr add 192.0.2.130/25 dev pd3;"
        "ip route replace default dev pd3;"
        "ip route add 198.51.100.128/25 dev pd4;"
        "ip route add 198.51.100.77/32 dev pd2";
    int status = 0;
    run(std::string("bash -c '") + script + "' 2>&1", &status);
    ready_ = status == 0;
  }
  void SetUp() override {
    REQUIRE_NETLAB();
    ASSERT_TRUE(ready_) << "namespace set-up failed";
  }
  static bool ready_;
};
bool LabRoutes::ready_ = false;

IPmcNetworkAddress* address(const char* text, int32_t protocol) {
  IPmcNetworkAddress* a = pmc_create_network_address();
  a->set_address(text, protocol, 161);
  return a;
}

// The host is copied into the returned string before hold lets go of the address. An empty result
// covers both a null address and a null host, so the callers compare the status as well.
std::string source_of(CPmcLocalTables& tables, const char* dest, int32_t protocol, int32_t* status) {
  PmcHolder<IPmcNetworkAddress> d(address(dest, protocol));
  IPmcNetworkAddress* out = nullptr;
  *status = tables.find_route_source(d.get(), &out);
  PmcHolder<IPmcNetworkAddress> hold(out);
  return out && out->get_host() ? out->get_host() : "";
}

struct RouteCase {
  const char* destination;
  int32_t protocol;
  int32_t status;
  const char* source;
};
const std::vector<RouteCase> kRouteCases = {
    {"198.51.100.20", 1, 0, "198.51.100.1"},     // its own /24
    {"203.0.113.9", 1, 0, "203.0.113.1"},
    {"198.51.100.77", 1, 0, "203.0.113.1"},      // the host route wins
    {"10.20.30.40", 1, 0, "192.0.2.130"},        // default route
    {"198.51.100.200", 1, -2, ""},               // longest prefix is pd4: no address
    {"2001:db8::5", 4, -5, ""},
    {"00000001:0000c0a80101", 2, -5, ""},
};

// Hides a single function and passes the other names on, so the rest of the IP Helper layer keeps
// working while routes have to come from elsewhere.
FARPROC without_forward_table(const char* name) {
  if (!std::strcmp(name, "GetIpForwardTable")) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return pel_iphlpapi_proc(name);
}

std::string mac_of(const char* link) {
  std::string json = run(std::string("ip -j link show ") + link);
  size_t at = json.find("\"address\":\"");
  if (at == std::string::npos) return "";
  // The search text is 11 characters long and a MAC address in text form 17. "0a:1b:2c:3d:4e:5f"
  // becomes "0A-1B-2C-3D-4E-5F", the form the resolver returns.
  std::string mac = json.substr(at + 11, 17);
  for (char& c : mac) c = c == ':' ? '-' : char(std::toupper(static_cast<unsigned char>(c)));
  return mac;
}
}  // namespace

TEST_F(LabRoutes, SourceAddressFollowsLongestPrefix) {
  CPmcLocalTables tables;
  for (const RouteCase& c : kRouteCases) {
    // Starts at 1, which no row expects, so a lookup that leaves the status unset fails the test.
    int32_t st = 1;
    EXPECT_EQ(source_of(tables, c.destination, c.protocol, &st), c.source) << c.destination;
    EXPECT_EQ(st, c.status) << c.destination;
  }
  EXPECT_EQ(tables.backend_kind(), CPmcLocalTables::kIpHelp);
  IPmcNetworkAddress* out = nullptr;
  // A host name in place of a numeric address is refused with -2.
  PmcHolder<IPmcNetworkAddress> name(address("printer.example", 1));
  EXPECT_EQ(tables.find_route_source(name.get(), &out), -2);
}

TEST_F(LabRoutes, ExtensionAgentGivesTheSameAnswers) {
  CPmcLocalTables tables(&without_forward_table, "inetmib1.dll");
  for (const RouteCase& c : kRouteCases) {
    int32_t st = 1;
    EXPECT_EQ(source_of(tables, c.destination, c.protocol, &st), c.source) << c.destination;
    EXPECT_EQ(st, c.status) << c.destination;
  }
  EXPECT_EQ(tables.backend_kind(), CPmcLocalTables::kExtensionAgent);
  uint32_t count = 0;
  ASSERT_EQ(tables.interface_count(&count), 0);
  PmcInterfaceTable interfaces;
  ASSERT_EQ(tables.interface_table(&interfaces), 0);
  EXPECT_EQ(count, interfaces.size());
  bool pd1 = false;
  // Name and index must match in the same entry, which shows that the agent's columns were joined
  // by interface.
  for (const PmcInterfaceEntry& e : interfaces) pd1 |= e.description == "pd1" && e.if_index == if_nametoindex("pd1");
  EXPECT_TRUE(pd1);

  // With the forward table hidden and an agent that cannot be loaded, automatic choice ends with
  // -10 and reading routes afterwards gives -8.
  CPmcLocalTables neither(&without_forward_table, "no-such-agent.dll");
  EXPECT_EQ(neither.load_backend(CPmcLocalTables::kAuto), -10);
  PmcRouteTable routes;
  EXPECT_EQ(neither.route_table(&routes), -8);
}

TEST_F(LabRoutes, HardwareAddressesAgreeWithIpLink) {
  CPmcResolver resolver;
  struct Case {
    const char* address;
    const char* link;
  };
  for (const Case& c : std::vector<Case>{{"198.51.100.1", "pd1"}, {"203.0.113.1", "pd2"}}) {
    IPmcByteString* mac = nullptr;
    ASSERT_EQ(resolver.get_mac_address(1, c.address, &mac), 0) << c.address;
    PmcHolder<IPmcByteString> hold(mac);
    EXPECT_EQ(std::string(mac->data(), mac->length()), mac_of(c.link));
    bool local = false;
    ASSERT_EQ(resolver.is_local_mac_address(mac->data(), &local), 0);
    EXPECT_TRUE(local);
  }
  IPmcByteString* mac = nullptr;
  // The upper-case spelling must still find the address set up as 2001:db8::1.
  ASSERT_EQ(resolver.get_mac_address(4, "2001:DB8::1", &mac), 0);
  PmcHolder<IPmcByteString> hold(mac);
  EXPECT_EQ(std::string(mac->data(), mac->length()), mac_of("pd1"));
  // This address lies in the subnet of pd1 but is not assigned to a link, so being on a local
  // network is not enough.
  EXPECT_EQ(resolver.get_mac_address(1, "198.51.100.99", &mac), -7);
  EXPECT_EQ(resolver.get_mac_address(2, "", &mac), -2);
  // Starts as true, so that the expected false must come from the call.
  bool local = true;
  ASSERT_EQ(resolver.is_local_mac_address("00-00-5E-00-53-01", &local), 0);
  EXPECT_FALSE(local);
  int32_t count = 0;
  ASSERT_EQ(resolver.get_adapter_count(1, &count), 0);
  EXPECT_GE(count, 5);  // pelbr0 and pd1..pd4
  bool available = false;
  ASSERT_EQ(resolver.is_transport_available(1, &available), 0);
  EXPECT_TRUE(available);
}

TEST_F(LabRoutes, LinkLocalDestinationGetsLinkLocalSource) {
  CPmcResolver resolver;
  unsigned index = if_nametoindex("pd1");
  // Every link has its own fe80:: network, so the zone after '%' tells which one is meant. It is
  // given as an interface index, and the source must carry the same number.
  std::string dest = "fe80::99%" + std::to_string(index);
  PmcHolder<IPmcNetworkAddress> d(address(dest.c_str(), 4));
  IPmcNetworkAddress* out = nullptr;
  ASSERT_EQ(resolver.get_source_address(d.get(), &out), 0);
  PmcHolder<IPmcNetworkAddress> hold(out);
  std::string source = out->get_host();
  EXPECT_EQ(source.rfind("fe80::", 0), 0u) << source;
  size_t zone = source.find('%');
  ASSERT_NE(zone, std::string::npos) << source;
  EXPECT_EQ(source.substr(zone + 1), std::to_string(index)) << source;
  // Port and protocol are those of the destination, as address() set them.
  EXPECT_EQ(out->get_port(), 161);
  EXPECT_EQ(out->get_protocol(), 4);

  PmcHolder<IPmcNetworkAddress> global(address("2001:db8::7", 4));
  IPmcNetworkAddress* g = nullptr;
  ASSERT_EQ(resolver.get_source_address(global.get(), &g), 0);
  PmcHolder<IPmcNetworkAddress> hold_g(g);
  EXPECT_STREQ(g->get_host(), "2001:db8::1");

  PmcHolder<IPmcNetworkAddress> v4(address("203.0.113.50", 1));
  IPmcNetworkAddress* s4 = nullptr;
  ASSERT_EQ(resolver.get_source_address(v4.get(), &s4), 0);
  PmcHolder<IPmcNetworkAddress> hold4(s4);
  EXPECT_STREQ(s4->get_host(), "203.0.113.1");
}
