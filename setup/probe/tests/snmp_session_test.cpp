// The SNMP session against agents of the test's own on loopback: which
// answers it keeps and how it stores their values.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ber_build.h"
#include "device/snmp_query.h"
#include "device/snmp_session.h"
#include "udp_peer.h"

namespace {

using namespace probe::testutil;

const Bytes kSysObjectId = Oid({1, 3, 6, 1, 2, 1, 1, 2, 0});
const Bytes kPhysAddress = Oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 6, 1});

// The request id of a GetRequest as this client encodes it.
int64_t RequestIdOf(const Bytes& request) {
  size_t i = 2 + 3;                 // message header, version
  i += 2 + request[i + 1];          // community
  i += 2;                           // PDU header (short form)
  const size_t n = request[i + 1];  // INTEGER request id
  int64_t v = 0;
  for (size_t k = 0; k < n; ++k) v = (v << 8) | request[i + 2 + k];
  return v;
}

struct Datagram {
  bool fromOtherPort;
  int64_t idOffset;  // added to the request's id
  int64_t errorStatus;
  Bytes binding;
  uint8_t pdu = 0xA2;
};

struct Exchange {
  int result;
  std::vector<probe::SnmpReplyEntry> replies;
  int64_t requestId;
};

// One unicast query to the agent, which answers with `script` in order.
Exchange Query(const char* oid, uint8_t type, const std::vector<Datagram>& script) {
  UdpPeer agent, other;
  Exchange out{};
  std::thread responder([&] {
    Bytes request;
    sockaddr_in client{};
    if (!agent.Receive(&request, &client)) return;
    out.requestId = RequestIdOf(request);
    for (const Datagram& d : script) {
      const Bytes reply =
          Response(d.binding, "walnut", d.pdu, out.requestId + d.idOffset, d.errorStatus);
      (d.fromOtherPort ? other : agent).SendTo(reply, client);
    }
  });
  probe::CSnmpSession session;
  session.SetRemotePort(agent.Port());
  EXPECT_EQ(session.Open("127.0.0.1", oid, type), 0);
  out.result = session.Run();
  responder.join();
  for (int32_t i = 0; i < session.ReplyCount(); ++i) out.replies.push_back(session.Reply(i));
  return out;
}

bool HasAdapter() {
  probe::CSnmpSession probeAdapters;
  return probeAdapters.Open("127.0.0.1", "1.3", 6) == 0;
}

TEST(SnmpSession, UnicastKeepsTheTargetsOwnAnswer) {
  if (!HasAdapter()) GTEST_SKIP() << "no IPv4 adapter that is up and not loopback";
  const Bytes genuine = Binding(kSysObjectId, Oid({1, 3, 6, 1, 4, 1, 99, 1}));
  const Bytes forged = Binding(kSysObjectId, Oid({1, 3, 6, 1, 4, 1, 666, 6}));
  const Bytes trapBody = Cat({Oid({1, 3, 6, 1, 4, 1, 666}), Hex("40 04 7f 00 00 01 02 01 06 02 01 00 43 01 05")});
  struct Case {
    const char* name;
    std::vector<Datagram> script;
  } cases[] = {
      {"the answer alone", {{false, 0, 0, genuine}}},
      {"another request id first", {{false, 1, 0, forged}, {false, 0, 0, genuine}}},
      {"the right id from another port first", {{true, 0, 0, forged}, {false, 0, 0, genuine}}},
      {"an error status first", {{false, 0, 2, forged}, {false, 0, 0, genuine}}},
      {"a GetRequest first", {{false, 0, 0, forged, 0xA0}, {false, 0, 0, genuine}}},
      {"the answer, then more", {{false, 0, 0, genuine}, {false, 0, 0, forged}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exchange e = Query("1.3.6.1.2.1.1.2.0", 6, c.script);
    EXPECT_EQ(e.result, 0);
    ASSERT_EQ(e.replies.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.replies[0].value), "1.3.6.1.4.1.99.1");
    EXPECT_EQ(e.replies[0].valueLength, 16);
    EXPECT_STREQ(e.replies[0].sourceAddress, "127.0.0.1");
  }
  (void)trapBody;
}

// A host that keeps sending datagrams that are not the answer cannot hold
// the query open: it ends at its time-out while that host still sends.
TEST(SnmpSession, OtherDatagramsDoNotHoldTheQueryOpen) {
  if (!HasAdapter()) GTEST_SKIP() << "no IPv4 adapter that is up and not loopback";
  const Bytes binding = Binding(kSysObjectId, Oid({1, 3, 6, 1, 4, 1, 99, 1}));
  UdpPeer agent;
  std::atomic<bool> done{false}, stillSending{false};
  std::thread forger([&] {
    Bytes request;
    sockaddr_in client{};
    if (!agent.Receive(&request, &client)) return;
    const Bytes other = Response(binding, "walnut", 0xA2, RequestIdOf(request) + 1, 0);
    // Every 50 ms for 15 s, far past the query's time-out, and fewer than
    // the receive attempts of a query, so that they alone do not end it.
    for (int i = 0; i < 300 && !done; ++i) {
      agent.SendTo(other, client);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stillSending = done.load();
  });
  probe::CSnmpSession session;
  session.SetRemotePort(agent.Port());
  ASSERT_EQ(session.Open("127.0.0.1", "1.3.6.1.2.1.1.2.0", 6), 0);
  EXPECT_EQ(session.Run(), -1);
  done = true;
  forger.join();
  EXPECT_TRUE(stillSending) << "the query lasted as long as the other datagrams came";
  EXPECT_EQ(session.ReplyCount(), 0);
}

TEST(SnmpSession, ValuesAsStored) {
  if (!HasAdapter()) GTEST_SKIP() << "no IPv4 adapter that is up and not loopback";
  const Bytes mac = Hex("00 80 92 ab cd ef");
  std::vector<uint32_t> longOid = {1, 3};
  for (int i = 0; i < 58; ++i) longOid.push_back(2147483647u);
  std::string longText = "1.3";
  for (int i = 0; i < 58; ++i) longText += ".2147483647";
  struct Case {
    const char* name;
    const char* oid;
    uint8_t type;
    std::vector<Datagram> script;
    Bytes value;
  } cases[] = {
      {"MAC bytes as they are", "1.3.6.1.2.1.2.2.1.6.1", 4, {{false, 0, 0, Binding(kPhysAddress, Tlv(0x04, mac))}},
       mac},
      {"an octet string longer than the entry is refused", "1.3.6.1.2.1.2.2.1.6.1", 4,
       {{false, 0, 0, Binding(kPhysAddress, Tlv(0x04, Bytes(257, 0x41)))},
        {false, 0, 0, Binding(kPhysAddress, Tlv(0x04, mac))}},
       mac},
      {"a dotted text too long is cut", "1.3.6.1.2.1.1.2.0", 6, {{false, 0, 0, Binding(kSysObjectId, Oid(longOid))}},
       Bytes(longText.begin(), longText.begin() + 255)},
      {"sub-identifiers of 2^31 and above are negative", "1.3.6.1.2.1.1.2.0", 6,
       {{false, 0, 0, Binding(kSysObjectId, Oid({1, 3, 4294967295u, 2147483648u}))}},
       Text("1.3.-1.-2147483648")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exchange e = Query(c.oid, c.type, c.script);
    EXPECT_EQ(e.result, 0);
    ASSERT_EQ(e.replies.size(), 1u);
    ASSERT_EQ(static_cast<size_t>(e.replies[0].valueLength), c.value.size());
    EXPECT_EQ(Bytes(e.replies[0].value, e.replies[0].value + c.value.size()), c.value);
  }
}

TEST(SnmpSession, NothingKeptFromAnyoneButTheTarget) {
  if (!HasAdapter()) GTEST_SKIP() << "no IPv4 adapter that is up and not loopback";
  // The query ends when two quiet seconds have passed.
  const Exchange e = Query("1.3.6.1.2.1.1.2.0", 6,
                           {{true, 0, 0, Binding(kSysObjectId, Oid({1, 3, 6, 1, 4, 1, 666, 6}))},
                            {false, 0, 5, Binding(kSysObjectId, Oid({1, 3, 6, 1, 4, 1, 666, 6}))}});
  EXPECT_EQ(e.result, -1);
  EXPECT_TRUE(e.replies.empty());
}

TEST(SnmpSession, EachRequestHasItsOwnId) {
  if (!HasAdapter()) GTEST_SKIP() << "no IPv4 adapter that is up and not loopback";
  const Bytes genuine = Binding(kSysObjectId, Oid({1, 3, 6, 1, 4, 1, 99, 1}));
  const Exchange a = Query("1.3.6.1.2.1.1.2.0", 6, {{false, 0, 0, genuine}});
  const Exchange b = Query("1.3.6.1.2.1.1.2.0", 6, {{false, 0, 0, genuine}});
  EXPECT_NE(a.requestId, b.requestId);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(b.result, 0);
}

TEST(SnmpSession, QueryCursorWalksTheReplies) {
  if (!HasAdapter()) GTEST_SKIP() << "no IPv4 adapter that is up and not loopback";
  UdpPeer agent;
  std::thread responder([&] {
    Bytes request;
    sockaddr_in client{};
    if (agent.Receive(&request, &client))
      agent.SendTo(Response(Binding(kPhysAddress, Tlv(0x04, Hex("00 11 22 33 44 55"))), "walnut", 0xA2,
                            RequestIdOf(request)),
                   client);
  });
  probe::CSnmpQuery query;
  query.Session().SetRemotePort(agent.Port());
  ASSERT_TRUE(query.Open("127.0.0.1", "1.3.6.1.2.1.2.2.1.6.1", 4));
  EXPECT_TRUE(query.Run());
  responder.join();
  EXPECT_STREQ(query.GetAddress(), "127.0.0.1");
  EXPECT_EQ(query.GetValueLength(), 6);
  EXPECT_EQ(query.GetValue()[5], 0x55);
  EXPECT_FALSE(query.Next());
  EXPECT_FALSE(query.Next());
  EXPECT_EQ(query.GetValueLength(), 0);
  EXPECT_TRUE(query.First());
  EXPECT_EQ(query.GetValueLength(), 6);
  // The local address is an adapter's, never the loopback one.
  EXPECT_NE(query.GetLocalAddress()[0], 127);
}

}  // namespace
