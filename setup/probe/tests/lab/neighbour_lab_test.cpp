// A host's MAC address found by walking the IP interfaces, in a lab
// network (scripts/netlab.sh) with a second bridge "pn1" whose neighbour
// entries the test sets: the walk passes interfaces without the entry,
// an IPv4 host on an adapter's subnet is asked for on that adapter, and the
// adapter index of an address follows the adapters' subnets.
#include <gtest/gtest.h>
#include <net/if.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/trace_log.h"
#include "device/tvq_dll.h"
#include "lab_util.h"
#include "probe_test_util.h"
#include "probe_trace.h"
#include "root_env.h"

namespace {

using namespace probe::testutil;

// The second bridge of the lab, once for the whole program (the namespace
// is the program's own).
bool AddSecondBridge() {
  static const bool done = std::system(
      "ip link add pn1 type bridge && ip link set pn1 up && ip addr add 198.51.100.1/24 dev pn1 &&"
      " ip -6 addr add fd00:6::1/64 dev pn1 nodad &&"
      " ip neigh replace 198.51.100.9 lladdr 00:1b:a9:0a:0b:0c dev pn1 nud permanent &&"
      " ip neigh replace 203.0.113.5 lladdr 02:00:00:00:00:05 dev pn1 nud permanent &&"
      " ip neigh replace fd00:6::9 lladdr 00:1b:a9:0a:0b:0d dev pn1 nud permanent") == 0;
  return done;
}

// What iproute2 holds for the address, as twelve upper-case digits.
std::string NeighbourMac(const std::string& address) {
  const std::string line = run("ip neigh show " + address + " dev pn1");
  const size_t at = line.find("lladdr ");
  if (at == std::string::npos) return {};
  std::string mac;
  for (size_t i = at + 7; i < line.size() && line[i] != ' '; ++i)
    if (std::isxdigit(static_cast<unsigned char>(line[i]))) mac += static_cast<char>(std::toupper(line[i]));
  return mac;
}

std::string Index(const char* name) { return std::to_string(if_nametoindex(name)); }

TEST(LabNeighbour, WalkOfTheInterfaces) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(AddSecondBridge());
  const std::string lo = Index("lo"), lab = Index("pelbr0"), second = Index("pn1");
  ASSERT_NE(second, "0");
  struct Case {
    const char* address;
    int32_t family;
    const char* mac;  // empty: nobody answers
    // The walk's trace lines in order ("Interface Index[...]" and the hit).
    std::vector<std::string> lines;
  } cases[] = {
      // On pn1's subnet: asked on pn1 from the first row on.
      {"198.51.100.9", 2, "001BA90A0B0C",
       {"Interface Index[0]:\t" + second, "ResolveIpNetEntry2\t" + second}},
      // On no adapter's subnet: each row's own interface; pn1 has the entry.
      {"203.0.113.5", 2, "020000000005",
       {"Interface Index[0]:\t" + lo, "Interface Index[1]:\t" + lab, "Interface Index[2]:\t" + second,
        "ResolveIpNetEntry2\t" + second}},
      {"fd00:6::9", 23, "001BA90A0B0D",
       {"Interface Index[0]:\t" + lo, "Interface Index[1]:\t" + lab, "Interface Index[2]:\t" + second,
        "ResolveIpNetEntry2\t" + second}},
      // On the lab's subnet, where nobody has it: every row asks pelbr0.
      {"192.0.2.250", 2, "",
       {"Interface Index[0]:\t" + lab, "Interface Index[1]:\t" + lab, "Interface Index[2]:\t" + lab}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    if (*c.mac) {
      EXPECT_EQ(NeighbourMac(c.address), c.mac);
    }
    Trace t;
    probe::CTvqDll dll(u"/nonexistent/pelmgmt.so", &t.trace);
    EXPECT_EQ(dll.GetMacAddrFromIP(std::string(c.address), c.family), c.mac);
    const std::string text = t.Text();
    EXPECT_NE(text.find("Num Entries: 3\r\n"), std::string::npos) << text;
    size_t at = 0;
    for (const std::string& line : c.lines) {
      at = text.find(line + "\r\n", at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << text;
      at += line.size();
    }
    // Nothing of the walk after the hit, or after the last row.
    EXPECT_EQ(text.find("Interface Index[", at), std::string::npos) << text;
    const bool hit = *c.mac != 0;
    EXPECT_EQ(text.find("ResolveIpNetEntry2") != std::string::npos, hit) << text;
    EXPECT_EQ(text.find(std::string("MacAddress: ") + c.mac + "\r\n") != std::string::npos, hit) << text;
    EXPECT_NE(text.find("    CTvqDll::GetMacAddrFromIP end\r\n"), std::string::npos);
  }
}

TEST(LabNeighbour, AdapterIndexBySubnet) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(AddSecondBridge());
  struct Case {
    const char16_t* address;
    const char* adapter;  // null: none
  } cases[] = {
      {u"192.0.2.50", "pelbr0"}, {u"198.51.100.50", "pn1"}, {u"198.51.100.1", "pn1"},
      {u"203.0.113.5", nullptr}, {u"127.0.0.1", nullptr},   {u"fd00:2::50", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u8(c.address));
    Trace t;
    EXPECT_EQ(probe::GetInfIndexFromIP(c.address, &t.trace), c.adapter ? if_nametoindex(c.adapter) : 0u);
    EXPECT_NE(t.Text().find("GetInfIndexFromIP = " + u8(c.address) + "\r\n"), std::string::npos) << t.Text();
  }
}

}  // namespace
