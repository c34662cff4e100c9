// The firewall check against what the firewall does (scripts/netlab.sh):
// each ruleset is loaded into the lab namespace and a peer namespace sends
// the search's datagrams through it (to UDP 3702, a WS-Discovery answer
// from 3702 and an SNMP answer from 161 to ephemeral ports); what arrives
// must be what the check answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/wait_until.h"
#include "firewall_rows.h"
#include "install/firewall_check.h"
#include "lab_util.h"
#include "printer_agent.h"
#include "probe_test_util.h"
#include "temp_dir.h"

namespace {

using probe::DiscoveryDatagram;
using probe::FirewallAnswer;

// The ports the datagrams go to, and the marker that every chain lets pass.
constexpr uint16_t kProbePort = 3702, kWsdAnswerPort = 40000, kSnmpAnswerPort = 40001, kMarkerPort = 9;

int labSocket(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, "192.0.2.1", &a.sin_addr);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool arrived(int fd) {
  char buffer[64];
  bool any = false;
  while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) any = true;
  return any;
}

const char* named(FirewallAnswer a) { return a == FirewallAnswer::kAllowed ? "passes" : "is dropped"; }

TEST(LabFirewall, TheCheckAnswersWhatTheDatagramsMeet) {
  REQUIRE_NETLAB();
  if (access("/usr/sbin/nft", X_OK) != 0) GTEST_SKIP() << "no nft";
  int sockets[4];
  const uint16_t ports[4] = {kProbePort, kWsdAnswerPort, kSnmpAnswerPort, kMarkerPort};
  for (int i = 0; i < 4; ++i) {
    sockets[i] = labSocket(ports[i]);
    ASSERT_GE(sockets[i], 0) << "port " << ports[i];
  }
  // The sender: each datagram from the port a device sends it from, then the marker.
  const std::string sender =
      "import socket\n"
      "for sport, dport in ((0, 3702), (3702, 40000), (161, 40001), (0, 9)):\n"
      "    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
      "    s.bind(('0.0.0.0', sport))\n"
      "    s.sendto(b'x', ('192.0.2.1', dport))\n"
      "    s.close()\n"
      "print('ready', flush=True)\n";
  TempDir dir;
  const std::vector<FirewallRow> rows = FirewallRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const FirewallRow& r = rows[i];
    SCOPED_TRACE(r.what);
    for (int fd : sockets) arrived(fd);
    const std::string file = dir / "rules.nft";
    probe::testutil::writeFile(file, FirewallRuleset(r, "udp dport 9 accept"));
    bool ok = false;
    probe::testutil::run("nft flush ruleset && nft -f '" + file + "' 2>&1", &ok);
    ASSERT_TRUE(ok) << "nft refused the rules";
    const std::string json = probe::testutil::run("nft -j list ruleset", &ok);
    ASSERT_TRUE(ok);
    // A sender of its own for each row: no connection state is left over.
    LabProcess peer({"--agent", "192.0.2." + std::to_string(100 + i) + "/24", "--", "/usr/bin/python3", "-c", sender});
    ASSERT_TRUE(peer.ready());
    // The marker went last on the same path: what passed is there before it.
    const pel_test::Waited marker = pel_test::wait_until("the marker datagram", 30, [&] { return arrived(sockets[3]); });
    ASSERT_TRUE(marker) << marker.why;
    const bool probePort = arrived(sockets[0]), wsdAnswer = arrived(sockets[1]), snmpAnswer = arrived(sockets[2]);
    std::string why;
    const FirewallAnswer toPort = probe::EvaluateNftDatagram(json, DiscoveryDatagram::kWsdProbePort, &why);
    const FirewallAnswer answer = probe::EvaluateNftDatagram(json, DiscoveryDatagram::kWsdAnswer, &why);
    EXPECT_EQ(probePort, toPort == FirewallAnswer::kAllowed) << "the check says a datagram to UDP 3702 " << named(toPort);
    EXPECT_EQ(wsdAnswer, answer == FirewallAnswer::kAllowed) << "the check says a WS-Discovery answer " << named(answer);
    EXPECT_EQ(snmpAnswer, r.wantSnmp == FirewallAnswer::kAllowed) << "SNMP answer";
    EXPECT_EQ(probePort && wsdAnswer, r.want == FirewallAnswer::kAllowed) << "the WS-Discovery search";
  }
  bool flushed = false;
  probe::testutil::run("nft flush ruleset", &flushed);
  for (int fd : sockets) close(fd);
}

}  // namespace
