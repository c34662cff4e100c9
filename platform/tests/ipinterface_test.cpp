// The IP interface table: its records' layout is asserted in the header;
// here the rows against what iproute2 says of the links of a network
// namespace the test makes (a veth pair and a bridge), and the refused arguments.
#include <gtest/gtest.h>
#include <net/if.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/iphlpapi.h"
#include "root_env.h"
#include "shell_run.h"

namespace {

struct Row {
  unsigned family, index, mtu, connected, forwarding, nd, luidIndex;
};

std::vector<Row> Rows(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Row r{};
    if (std::sscanf(line.c_str(), "%u %u %u %u %u %u %u", &r.family, &r.index, &r.mtu, &r.connected, &r.forwarding,
                    &r.nd, &r.luidIndex) == 7)
      rows.push_back(r);
  }
  return rows;
}

struct IpLink {
  unsigned index = 0, mtu = 0;
  bool connected = false, arp = false;
};

// "N: NAME[@PEER]: <FLAGS> mtu M ..." lines of `ip -o link`.
std::map<std::string, IpLink> IpLinks(const std::string& text) {
  std::map<std::string, IpLink> links;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    IpLink l;
    char name[64], flags[256];
    const size_t at = line.find(" mtu ");
    if (std::sscanf(line.c_str(), "%u: %63[^:@]%*[^<]<%255[^>]", &l.index, name, flags) != 3 ||
        at == std::string::npos || std::sscanf(line.c_str() + at, " mtu %u", &l.mtu) != 1)
      continue;
    const std::string f = std::string(",") + flags + ",";
    l.connected = f.find(",UP,") != std::string::npos && f.find(",LOWER_UP,") != std::string::npos;
    l.arp = f.find(",NOARP,") == std::string::npos && f.find(",LOOPBACK,") == std::string::npos;
    links[name] = l;
  }
  return links;
}

// How to get a network namespace of our own here, or empty.
std::string Unshare() {
  if (run_tool("command -v ip >/dev/null 2>&1").status != 0) return {};
  for (const char* u : {"unshare -n", "unshare -rn"})
    if (run_tool(std::string(u) + " true 2>/dev/null").status == 0) return u;
  return {};
}

TEST(IpInterfaceTable, RowsFollowTheNamespacesLinks) {
  const std::string unshare = Unshare();
  if (unshare.empty()) GTEST_SKIP() << "no network namespace can be made here (unshare -n, unshare -rn) or no ip";
  const std::string child = program_folder() + "/platform_child";
  // A veth pair (pv0 up with MTU 1400 but no carrier, pv1 down with IPv6
  // off) and a bridge pb0 (up, IPv4 forwarding on).
  const std::string script =
      "set -e; ip link set lo up; ip link add pv0 type veth peer name pv1; ip link set pv0 mtu 1400 up;"
      " echo 1 > /proc/sys/net/ipv6/conf/pv1/disable_ipv6; ip link add pb0 type bridge; ip link set pb0 up;"
      " echo 1 > /proc/sys/net/ipv4/conf/pb0/forwarding; ip -o link show; echo ---;"
      " " + child + " iptable 0; echo ---; " + child + " iptable 23; echo ---; " + child + " iptable 2";
  const ToolResult r = run_tool(unshare + " sh -c '" + script + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = r.out.find("---\n", start);
    parts.push_back(r.out.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 4;
  }
  ASSERT_EQ(parts.size(), 4u) << r.out;
  const auto links = IpLinks(parts[0]);
  ASSERT_EQ(links.size(), 4u) << parts[0];

  // Per family in index order: IPv4 rows for every link, IPv6 rows for all
  // but pv1. Index, MTU, medium state and ARP as iproute2 shows them.
  struct Expected {
    unsigned family;
    std::string name;
    IpLink link;
  };
  std::vector<Expected> ipv4, ipv6;
  for (const auto& [name, link] : links) {
    ipv4.push_back({2, name, link});
    if (name != "pv1") ipv6.push_back({23, name, link});
  }
  auto byIndex = [](const Expected& a, const Expected& b) { return a.link.index < b.link.index; };
  std::sort(ipv4.begin(), ipv4.end(), byIndex);
  std::sort(ipv6.begin(), ipv6.end(), byIndex);
  struct Query {
    const std::string& text;
    std::vector<Expected> rows;
  } queries[] = {{parts[1], ipv4}, {parts[2], ipv6}, {parts[3], ipv4}};
  queries[0].rows.insert(queries[0].rows.end(), ipv6.begin(), ipv6.end());
  for (const Query& q : queries) {
    EXPECT_NE(q.text.find("result=0"), std::string::npos) << q.text;
    const std::vector<Row> rows = Rows(q.text);
    ASSERT_EQ(rows.size(), q.rows.size()) << q.text;
    for (size_t i = 0; i < rows.size(); ++i) {
      const Expected& e = q.rows[i];
      SCOPED_TRACE(e.name + " family " + std::to_string(e.family));
      EXPECT_EQ(rows[i].family, e.family);
      EXPECT_EQ(rows[i].index, e.link.index);
      EXPECT_EQ(rows[i].luidIndex, e.link.index);
      EXPECT_EQ(rows[i].mtu, e.link.mtu);
      EXPECT_EQ(rows[i].connected, e.link.connected);
      EXPECT_EQ(rows[i].nd, e.link.arp);
      EXPECT_EQ(rows[i].forwarding, e.family == 2 && e.name == "pb0");
    }
  }
  // The setup did what it meant to: one link with and one without carrier.
  EXPECT_TRUE(links.at("pb0").connected);
  EXPECT_FALSE(links.at("pv0").connected);
  EXPECT_EQ(links.at("pv0").mtu, 1400u);
}

TEST(IpInterfaceTable, RefusedArgumentsAndTheLoopbackRow) {
  auto get = reinterpret_cast<PFN_GetIpInterfaceTable>(pel_iphlpapi_proc("GetIpInterfaceTable"));
  auto release = reinterpret_cast<PFN_FreeMibTable>(pel_iphlpapi_proc("FreeMibTable"));
  ASSERT_TRUE(get && release);
  MIB_IPINTERFACE_TABLE* table = nullptr;
  struct Case {
    USHORT family;
    bool withOut;
  } refused[] = {{5, true}, {10, true}, {17, true}, {2, false}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(get(c.family, c.withOut ? &table : nullptr), ERROR_INVALID_PARAMETER);
  }
  ASSERT_EQ(get(2, &table), ERROR_SUCCESS);
  bool loopback = false;
  for (ULONG i = 0; i < table->NumEntries; ++i)
    if (table->Table[i].InterfaceIndex == if_nametoindex("lo")) {
      loopback = true;
      EXPECT_EQ(table->Table[i].Family, 2);
      EXPECT_EQ(table->Table[i].InterfaceLuid >> 48, iph::kIfTypeLoopback);
    }
  EXPECT_TRUE(loopback);
  release(table);
}

}  // namespace
