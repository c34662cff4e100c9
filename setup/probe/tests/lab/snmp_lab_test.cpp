// The plug-in's own SNMP search in a lab network (scripts/netlab.sh): the
// fixture printer agents found over the IPv4 limited broadcast, one address
// and the IPv6 all-nodes group, answers a careful client refuses, and a load
// of 253 devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "config/trace_log.h"
#include "device/net_connect.h"
#include "device/snmp_discovery.h"
#include "lab_util.h"
#include "printer_agent.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

const std::string kFixtures = PEL_PROBE_LAB_DIR "/fixtures/";
constexpr char kSysObjectId[] = "1.3.6.1.2.1.1.2.0";
constexpr char kPhysAddress[] = "1.3.6.1.2.1.2.2.1.6.1";

// What snmpget reads of the object: numeric OID text, or the octets.
std::string SnmpgetOid(const std::string& address) {
  std::string out = run("MIBS= snmpget -v1 -c walnut -On -Oqv -t 1 -r 2 " + address + " ." + kSysObjectId);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return !out.empty() && out[0] == '.' ? out.substr(1) : out;
}
std::vector<uint8_t> SnmpgetOctets(const std::string& address) {
  // The value comes as "00 80 92 ..." in double quotes.
  std::string out = run("MIBS= snmpget -v1 -c walnut -Ox -Oqv -t 1 -r 2 " + address + " ." + kPhysAddress);
  out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
  std::vector<uint8_t> bytes;
  unsigned v;
  int used;
  for (const char* p = out.c_str(); std::sscanf(p, " %2x%n", &v, &used) == 1; p += used)
    bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

std::vector<probe::SnmpAnswer> Search(const std::string& target, const char* oid, int32_t type, int32_t* count,
                                      const probe::CTraceLog* trace = nullptr) {
  probe::SnmpDiscovery discovery(trace);
  EXPECT_TRUE(discovery.Setup(target, oid, type));
  *count = discovery.Run();
  return discovery.Answers();
}

std::string ValueText(const probe::SnmpAnswer& a) { return std::string(a.value, a.valueLength); }

// True when `a` comes after `b` in the textual order, where an address that
// is a prefix of another is not ordered against it.
bool After(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<signed char>(a[i]) > static_cast<signed char>(b[i]);
  return false;
}

TEST(LabSnmp, FixtureAgentsOverBroadcastUnicastAndAllNodes) {
  REQUIRE_NETLAB();
  PrinterAgent older{{"192.0.2.51/24", "fd00:2::51/64"}, kFixtures + "mac51.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "older", "older"};
  PrinterAgent newer{{"192.0.2.52/24", "fd00:2::52/64"}, kFixtures + "mac52.data", "1.3.6.1.4.1.66604.1.11.93.2.5",
                     "newer", "newer"};
  ASSERT_TRUE(older.ready() && newer.ready());
  const std::vector<std::string> models = {SnmpgetOid("192.0.2.51"), SnmpgetOid("192.0.2.52")};
  ASSERT_EQ(models[0], "1.3.6.1.4.1.66604.1.11.93.1");

  int32_t count = 0;
  std::vector<probe::SnmpAnswer> found = Search("", kSysObjectId, 6, &count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(found[0].address, "192.0.2.51");
  EXPECT_STREQ(found[1].address, "192.0.2.52");
  EXPECT_EQ(ValueText(found[0]), models[0]);
  EXPECT_EQ(ValueText(found[1]), models[1]);

  struct Unicast {
    const char* address;
    size_t agent;
  } unicasts[] = {{"192.0.2.52", 1}, {"fd00:2::51", 0}};
  for (const Unicast& u : unicasts) {
    SCOPED_TRACE(u.address);
    found = Search(u.address, kSysObjectId, 6, &count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(found[0].address, u.address);
    EXPECT_EQ(ValueText(found[0]), models[u.agent]);
  }

  // The group search sends from and listens on port 161: root in the lab.
  found = Search("ff02::1%pelbr0", kSysObjectId, 6, &count);
  ASSERT_EQ(count, 2);
  std::multiset<std::string> values;
  for (const probe::SnmpAnswer& a : found) {
    values.insert(ValueText(a));
    EXPECT_TRUE(std::strchr(a.address, ':')) << a.address;
  }
  EXPECT_EQ(values, std::multiset<std::string>(models.begin(), models.end()));

  for (const char* address : {"192.0.2.51", "fd00:2::52"}) {
    SCOPED_TRACE(address);
    const std::vector<uint8_t> mac = SnmpgetOctets(address);
    ASSERT_EQ(mac.size(), 6u);
    found = Search(address, kPhysAddress, 4, &count);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(found[0].valueLength, mac.size());
    EXPECT_EQ(std::vector<uint8_t>(found[0].value, found[0].value + found[0].valueLength), mac);
  }
}

// Agents answer the group search to port 161; where the search cannot have
// it (a local agent holds it, or no right to bind it) it finds nothing and
// the trace says why.
TEST(LabSnmp, AllNodesSearchWithoutPort161) {
  REQUIRE_NETLAB();
  PrinterAgent agent{{"192.0.2.53/24", "fd00:2::53/64"}, kFixtures + "mac51.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "held", "held"};
  ASSERT_TRUE(agent.ready());
  const int holder = socket(AF_INET6, SOCK_DGRAM, 0);
  sockaddr_in6 any{};
  any.sin6_family = AF_INET6;
  any.sin6_port = htons(161);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);

  RootEnv env;
  const std::string setup = env.dir() / "medium/setup";
  std::filesystem::create_directories(setup + "/ComDLL/SubDLL");
  std::filesystem::create_directories(env.root());
  const std::string ini = setup + "/ComDLL/SubDLL/pelprobe.ini";
  probe::testutil::writeFile(ini, "[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
  probe::CTraceLog trace(probe::testutil::u16(ini), u"pelprobe.log", probe::testutil::u16(setup + "/pelinstall"));

  int32_t count = 0;
  Search("ff02::1%pelbr0", kSysObjectId, 6, &count, &trace);
  EXPECT_EQ(count, -1);
  EXPECT_NE(read_file(setup + "/ComDLL/trace.log").find("UDP port 161 cannot be bound"), std::string::npos);
  close(holder);
  // With the port free again the same search finds the agent.
  Search("ff02::1%pelbr0", kSysObjectId, 6, &count, &trace);
  EXPECT_EQ(count, 1);
}

// The network search: each device answering the broadcast with the MAC
// address its agent gives, in upper case.
TEST(LabSnmp, NetworkSearchHitsWithMacAddresses) {
  REQUIRE_NETLAB();
  PrinterAgent older{{"192.0.2.54/24", "fd00:2::54/64"}, kFixtures + "mac51.data", "1.3.6.1.4.1.66604.1.11.93.1", "a", "a"};
  PrinterAgent newer{{"192.0.2.55/24", "fd00:2::55/64"}, kFixtures + "mac52.data", "1.3.6.1.4.1.66604.1.11.93.2.5", "b", "b"};
  ASSERT_TRUE(older.ready() && newer.ready());
  probe::CNetConnect connection;
  std::vector<probe::NetSearchHit> hits;
  ASSERT_EQ(connection.Discover(1, &hits), 2);
  EXPECT_STREQ(hits[0].address, "192.0.2.54");
  EXPECT_STREQ(hits[0].macAddress, "0080920A0B51");
  EXPECT_STREQ(hits[0].sysObjectId, "1.3.6.1.4.1.66604.1.11.93.1");
  EXPECT_EQ(hits[0].protocol, 1);
  EXPECT_STREQ(hits[1].address, "192.0.2.55");
  EXPECT_STREQ(hits[1].macAddress, "0080920A0B52");
  // The IPv6 search: the same devices by their link-local addresses.
  ASSERT_EQ(connection.Discover(2, &hits), 2);
  std::set<std::string> macs;
  for (const probe::NetSearchHit& h : hits) {
    macs.insert(h.macAddress);
    EXPECT_EQ(h.protocol, 2);
  }
  EXPECT_EQ(macs, (std::set<std::string>{"0080920A0B51", "0080920A0B52"}));
}

// The IPv4 and IPv6 searches run side by side, and neither waits for silence
// before both requests are out: an agent that answers the broadcast only once
// the IPv6 search has reached it is found over both, however late either
// thread runs (one after the other, the broadcast's wait ends before the
// IPv6 search begins).
TEST(LabSnmp, BothSearchesRunSideBySide) {
  REQUIRE_NETLAB();
  LabProcess responder({"--agent", "192.0.2.63/24", "--", "/usr/bin/python3", PEL_PROBE_LAB_DIR "/paired_responder.py",
                        "0080920A0B63"});
  ASSERT_TRUE(responder.ready());
  probe::CNetConnect connection;
  std::vector<probe::NetSearchHit> four, six;
  connection.DiscoverBoth(&four, &six);
  ASSERT_EQ(four.size(), 1u);
  EXPECT_STREQ(four[0].address, "192.0.2.63");
  EXPECT_STREQ(four[0].macAddress, "0080920A0B63");
  EXPECT_EQ(four[0].protocol, 1);
  ASSERT_EQ(six.size(), 1u);
  EXPECT_STREQ(six[0].macAddress, "0080920A0B63");
  EXPECT_EQ(six[0].protocol, 2);
}

TEST(LabSnmp, RefusedAnswersLeaveOnlyTheGenuineOne) {
  REQUIRE_NETLAB();
  LabProcess responder({"--agent", "192.0.2.61/24", "192.0.2.62/24", "--", "/usr/bin/python3",
                        PEL_PROBE_LAB_DIR "/refused_responder.py", "192.0.2.61", "192.0.2.62"});
  ASSERT_TRUE(responder.ready());
  // Each refused form, then another address's answer, come before the
  // genuine one; a unicast query keeps only its first accepted answer.
  int32_t count = 0;
  const std::vector<probe::SnmpAnswer> found = Search("192.0.2.61", kSysObjectId, 6, &count);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(found[0].address, "192.0.2.61");
  EXPECT_EQ(ValueText(found[0]), "1.3.6.1.4.1.66604.1.11.93.1");
}

TEST(LabSnmp, LoadOf253Devices) {
  REQUIRE_NETLAB();
  std::vector<std::string> args = {"--agent"};
  std::set<std::string> expected;
  for (int i = 2; i <= 254; ++i) {
    args.push_back("192.0.2." + std::to_string(i) + "/24");
    expected.insert("192.0.2." + std::to_string(i));
  }
  for (const char* a : {"--", "/usr/bin/python3", PEL_MGMT_LAB_DIR "/load_responder.py", "161"}) args.push_back(a);
  LabProcess responder(args);
  ASSERT_TRUE(responder.ready());
  int32_t count = 0;
  const std::vector<probe::SnmpAnswer> found = Search("", kSysObjectId, 6, &count);
  ASSERT_EQ(count, 253);
  std::set<std::string> seen;
  for (const probe::SnmpAnswer& a : found) {
    seen.insert(a.address);
    EXPECT_EQ(ValueText(a), "1.3.6.1.4.1.66604.1.11.93.1");
  }
  EXPECT_EQ(seen, expected);
  for (size_t k = 0; k < found.size(); ++k)
    for (size_t j = k + 1; j < found.size(); ++j)
      ASSERT_FALSE(After(found[k].address, found[j].address)) << found[k].address << " before " << found[j].address;
}

}  // namespace
