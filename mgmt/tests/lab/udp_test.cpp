/*
 * Exercises datagram sockets over loopback and in the log, for protocol 1 with IPv4 and protocol 4
 * with IPv6. Sockets are bound to port 0, so every test reads the real port back from
 * local_address before using it. Data goes from client to server and back by means of the sender
 * address that receive hands out. The other tests cover the error codes of receive, the line
 * logged at creation, and the broadcast and multicast options.
 */
#include <cstring>
#include <string>
#include <vector>

#include "lab_util.h"
#include "log/CPmcLogManager.h"
#include "../memory_log_target.h"
#include "net/DataGramSocket.h"
#include "util/CPmcList.h"

namespace {

// Destroys the socket when the scope ends, also when a failed ASSERT returns early from the test.
struct Holder {
  DataGramSocket* s = nullptr;
  ~Holder() {
    if (s) s->destroy();
  }
};
}  // namespace

TEST(LabUdp, RoundTripsOverLoopback) {
  REQUIRE_NETLAB();
  struct Case {
    int32_t protocol;
    const char* host;
  };
  for (const Case& c : std::vector<Case>{{1, "127.0.0.1"}, {4, "::1"}}) {
    Holder server, client;
    ASSERT_EQ(pmc_create_datagram_socket(c.protocol, 0, c.host, &server.s), 0) << c.host;
    ASSERT_EQ(pmc_create_datagram_socket_any(c.protocol, &client.s), 0) << c.host;
    uint16_t port = server.s->local_address()->get_port();
    ASSERT_NE(port, 0);
    PmcHolder<IPmcNetworkAddress> to(pmc_create_network_address());
    to->set_address(c.host, c.protocol, port);
    const char request[] = "\x30\x26\x02\x01\x01";
    // sizeof counts the terminating zero, so six bytes travel and six are expected back.
    ASSERT_EQ(client.s->send(request, sizeof request, to.get()), 0);
    char buffer[64];
    uint32_t received = 0;
    IPmcNetworkAddress* from = nullptr;
    // The limit of 5000 makes a lost datagram fail the test instead of blocking it.
    ASSERT_EQ(server.s->receive(buffer, sizeof buffer, 5000, &received, &from), 0) << c.host;
    PmcHolder<IPmcNetworkAddress> hold(from);
    EXPECT_EQ(received, sizeof request);
    EXPECT_EQ(std::memcmp(buffer, request, sizeof request), 0);
    EXPECT_STREQ(from->get_host(), c.host);
    EXPECT_EQ(from->get_port(), client.s->local_address()->get_port());
    EXPECT_EQ(from->get_protocol(), c.protocol);
    // And back.
    ASSERT_EQ(server.s->send("ok", 2, from), 0);
    IPmcNetworkAddress* back = nullptr;
    ASSERT_EQ(client.s->receive(buffer, sizeof buffer, 5000, &received, &back), 0);
    PmcHolder<IPmcNetworkAddress> hold_back(back);
    EXPECT_EQ(received, 2u);
    EXPECT_EQ(back->get_port(), port);
  }
}

TEST(LabUdp, TimeOutZeroAndPortUnreachable) {
  REQUIRE_NETLAB();
  struct Case {
    int32_t protocol;
    const char* host;
  };
  for (const Case& c : std::vector<Case>{{1, "127.0.0.1"}, {4, "::1"}}) {
    Holder s;
    ASSERT_EQ(pmc_create_datagram_socket(c.protocol, 0, c.host, &s.s), 0);
    char buffer[16];
    uint32_t received = 7;
    IPmcNetworkAddress* from = nullptr;
    // With a time-out of 0 and nothing queued, receive reports -203 at once and leaves from null.
    EXPECT_EQ(s.s->receive(buffer, sizeof buffer, 0, &received, &from), -203) << c.host;
    EXPECT_EQ(from, nullptr);
    EXPECT_EQ(s.s->receive(nullptr, sizeof buffer, 0, &received, &from), -2);

    // A port nobody listens on: bind one, note it, close it.
    uint16_t closed = 0;
    {
      // The inner scope closes this socket, so the port number must be copied out before it ends.
      Holder gone;
      ASSERT_EQ(pmc_create_datagram_socket(c.protocol, 0, c.host, &gone.s), 0);
      closed = gone.s->local_address()->get_port();
    }
    PmcHolder<IPmcNetworkAddress> to(pmc_create_network_address());
    to->set_address(c.host, c.protocol, closed);
    // The send itself succeeds; the refusal comes back afterwards and is reported by the next
    // receive as -207.
    ASSERT_EQ(s.s->send("x", 1, to.get()), 0);
    EXPECT_EQ(s.s->receive(buffer, sizeof buffer, 5000, &received, &from), -207) << c.host;
    // The report is consumed: the next wait times out again.
    EXPECT_EQ(s.s->receive(buffer, sizeof buffer, 0, &received, &from), -203) << c.host;
  }
}

TEST(LabUdp, CreateLineShowsBoundPortAndOptions) {
  REQUIRE_NETLAB();
  CPmcLogManager* manager = pmc_get_log_manager();
  MemoryLogTarget memory("lab-memory");
  IPmcLogSession* root = manager->root();
  // Mask and target must be in place before the socket is created, because the line is written
  // during creation.
  root->set_level_mask(PMC_LOG_DEBUG | PMC_LOG_ERROR);
  root->add_target(&memory);
  Holder s;
  ASSERT_EQ(pmc_create_datagram_socket_any(1, &s.s), 0);
  uint16_t port = s.s->local_address()->get_port();
  char expected[64];
  // The port appears in decimal and hex: 40000 gives "port:40000(0x9c40)".
  std::snprintf(expected, sizeof expected, "port:%d(0x%x)", port, port);
  bool found = false;
  for (const std::string& line : memory.lines)
    if (line.find("socket          , Debug, create socket. id:0x") != std::string::npos &&
        line.find(expected) != std::string::npos)
      found = true;
  EXPECT_TRUE(found) << expected;
  EXPECT_EQ(s.s->set_broadcast(true), 0);
  EXPECT_EQ(s.s->join_multicast("255.255.255.255"), -10);  // reaches setsockopt, which refuses it
  EXPECT_EQ(s.s->join_multicast("239.255.0.1"), 0);
  Holder v6;
  ASSERT_EQ(pmc_create_datagram_socket_any(4, &v6.s), 0);
  // IPv6 has no broadcast, yet the call is accepted.
  EXPECT_EQ(v6.s->set_broadcast(true), 0);
  EXPECT_EQ(v6.s->join_multicast("ff02::"), -2);
  // The manager is shared and outlives this test, so its sessions and the root's mask are put
  // back.
  manager->reset_log();
  root->set_level_mask(0);
}
