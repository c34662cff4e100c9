#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "log/CPmcLogManager.h"
#include "memory_log_target.h"
#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/CPmsCommunityTarget.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/SessionDispatcher.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

namespace {
using Bytes = std::vector<uint8_t>;

struct Datagram {
  int32_t status;  // 0: the bytes below arrive
  Bytes bytes;
  std::string host = "192.0.2.7";
  uint16_t port = 161;
};

// What a test sees: the datagrams sent and a fake clock that moves only when
// a receive waits out its time-out (1 ms per datagram).
struct Wire {
  uint32_t now = 1000;
  std::vector<Bytes> sent;
  std::deque<Datagram> queued;
  // Answers one request with datagrams to queue.
  std::function<std::vector<Datagram>(const Bytes&)> responder;
};

class FakeSocket final : public DataGramSocket {
 public:
  explicit FakeSocket(Wire* wire) : DataGramSocket(1), wire_(wire) {}
  int32_t send(const void* data, uint32_t length, const IPmcNetworkAddress*) override {
    Bytes b(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    wire_->sent.push_back(b);
    if (wire_->responder)
      for (Datagram& d : wire_->responder(b)) wire_->queued.push_back(d);
    return 0;
  }
  int32_t receive(void* buffer, uint32_t capacity, int32_t time_out_ms, uint32_t* received,
                  IPmcNetworkAddress** source) override {
    if (wire_->queued.empty()) {
      wire_->now += uint32_t(time_out_ms);
      return pmc::kTimeout;
    }
    Datagram d = wire_->queued.front();
    wire_->queued.pop_front();
    wire_->now += 1;
    if (d.status != 0) return d.status;
    uint32_t n = std::min<uint32_t>(capacity, uint32_t(d.bytes.size()));
    std::copy(d.bytes.begin(), d.bytes.begin() + n, static_cast<uint8_t*>(buffer));
    *received = n;
    *source = pmc_create_network_address_from_string(d.host.c_str(), d.port, nullptr);
    return 0;
  }
  int32_t set_broadcast(bool) override { return 0; }

 private:
  Wire* wire_;
};

struct Session {
  RequestSession* s;
  explicit Session(Wire* wire) : s(pmc_create_request_session(nullptr)) {
    s->set_clock([wire] { return wire->now; });
    s->set_socket_factory([wire](int32_t, uint16_t, DataGramSocket** out) {
      *out = new FakeSocket(wire);
      return 0;
    });
  }
  ~Session() { s->release(); }
};

IPmsSnmpTarget* target(int32_t retries, int32_t time_out, uint32_t max = 1400, const char* host = "192.0.2.7") {
  IPmsSnmpTarget* t = pmc_create_community_target(nullptr);
  t->set_version(1);
  t->set_retries(retries);
  t->set_time_out(time_out);
  t->set_max_message_size(max);
  void* c = nullptr;
  t->query(3, &c);
  static_cast<IPmsCommunityTarget*>(c)->set_community("walnut");
  PmcHolder<IPmcNetworkAddress> a(pmc_create_network_address_from_string(host, 161, nullptr));
  t->set_address(a.get());
  return t;
}

IPmsPdu* get_request(int n) {
  IPmsPdu* pdu = pmc_create_pdu(nullptr);
  pdu->set_kind(0);
  for (int i = 0; i < n; ++i)
    pdu->add(pmc_create_object_id_from_text(("1.3.6.1.2.1.1." + std::to_string(i + 1) + ".0").c_str(), nullptr),
             pmc_create_value(pms_tag::kNull, nullptr));
  return pdu;
}

IPmsSnmpPacket* decode(const Bytes& in) {
  CPmsRawPacket raw;
  raw.allocate(uint32_t(in.size()));
  std::copy(in.begin(), in.end(), raw.begin());
  CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
  d->set_buffer(&raw);
  d->set_translate_type(0);
  IPmsSnmpPacket* p = pmc_create_packet(nullptr);
  EXPECT_EQ(d->translate_message(p), 0);
  d->release();
  return p;
}

Bytes encode(IPmsSnmpPacket* p) {
  CPmsRawPacket raw;
  CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
  e->set_buffer(&raw);
  p->get_target()->set_max_message_size(1400);
  EXPECT_EQ(e->translate_message(p), 0);
  e->release();
  return Bytes(raw.start(), raw.start() + raw.data_length());
}

// The agent's answer to a request: each binding gets its index as INTEGER.
Bytes answer(const Bytes& request, int32_t error = 0, int32_t index = 0, int32_t kind = 2, int32_t id_delta = 0) {
  PmcHolder<IPmsSnmpPacket> p(decode(request));
  IPmsPdu* pdu = p->get_pdu();
  pdu->set_kind(kind);
  pdu->set_error_status(error);
  pdu->set_error_index(index);
  pdu->set_request_id(pdu->get_request_id() + id_delta);
  IPmsVarBindList* l = pdu->get_bindings();
  for (int i = 0; i < l->count(); ++i) {
    std::string name = l->get(i)->get_oid()->text();
    int sub = std::stoi(name.substr(14));
    l->get(i)->set_value(pmc_create_value_from_integer(sub, 2, nullptr));
  }
  return encode(p.get());
}

int bindings_of(const Bytes& request) {
  PmcHolder<IPmsSnmpPacket> p(decode(request));
  return p->get_pdu()->get_bindings()->count();
}
}  // namespace

TEST(RequestSession, RetriesMakeOneSendMore) {
  for (int32_t retries : {0, 1, 3}) {
    Wire wire;
    Session session(&wire);
    PmcHolder<IPmsSnmpTarget> t(target(retries, 500));
    PmcHolder<IPmsPdu> pdu(get_request(1));
    EXPECT_EQ(session.s->send_sync(pdu.get(), t.get()), pmc::kTimeout);
    EXPECT_EQ(wire.sent.size(), size_t(retries + 1));
    EXPECT_EQ(wire.now, 1000u + 500u * uint32_t(retries + 1));
  }
  Wire wire;
  Session session(&wire);
  PmcHolder<IPmsSnmpTarget> t(target(-1, 500));
  PmcHolder<IPmsPdu> pdu(get_request(1));
  EXPECT_EQ(session.s->send_sync(pdu.get(), t.get()), pmc::kBadArgument);
  EXPECT_TRUE(wire.sent.empty());
}

TEST(RequestSession, OnlyTheRightResponderIsHeard) {
  struct Case {
    const char* name;
    std::function<std::vector<Datagram>(const Bytes&)> reply;
    int32_t status;
  } cases[] = {
      {"right", [](const Bytes& r) { return std::vector<Datagram>{{0, answer(r)}}; }, 0},
      {"foreign id, then right",
       [](const Bytes& r) { return std::vector<Datagram>{{0, answer(r, 0, 0, 2, 5)}, {0, answer(r)}}; }, 0},
      {"garbage, then right", [](const Bytes& r) { return std::vector<Datagram>{{0, {0x30, 0x80}}, {0, answer(r)}}; }, 0},
      {"other address", [](const Bytes& r) { return std::vector<Datagram>{{0, answer(r), "192.0.2.8"}}; }, -203},
      {"other port", [](const Bytes& r) { return std::vector<Datagram>{{0, answer(r), "192.0.2.7", 1161}}; }, -203},
      {"not a response", [](const Bytes& r) { return std::vector<Datagram>{{0, answer(r, 0, 0, 0)}}; }, -203},
      {"port unreachable", [](const Bytes&) { return std::vector<Datagram>{{-207, {}}}; }, -204},
  };
  for (const Case& c : cases) {
    Wire wire;
    wire.responder = c.reply;
    Session session(&wire);
    PmcHolder<IPmsSnmpTarget> t(target(0, 300));
    PmcHolder<IPmsPdu> pdu(get_request(2));
    EXPECT_EQ(session.s->send_sync(pdu.get(), t.get()), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(pdu->get_kind(), 2) << c.name;
      EXPECT_EQ(pdu->get_bindings()->get(1)->get_value()->get_integer(nullptr), 2) << c.name;
    }
  }
}

TEST(RequestSession, TooBigSplitsAndMerges) {
  Wire wire;
  wire.responder = [](const Bytes& r) {
    int n = bindings_of(r);
    if (n == 7) return std::vector<Datagram>{{0, answer(r, 1, 0)}};
    return std::vector<Datagram>{{0, n == 3 ? answer(r, 5, 2) : answer(r)}};
  };
  Session session(&wire);
  PmcHolder<IPmsSnmpTarget> t(target(0, 300));
  PmcHolder<IPmsPdu> pdu(get_request(7));
  ASSERT_EQ(session.s->send_sync(pdu.get(), t.get()), 0);
  ASSERT_EQ(wire.sent.size(), 3u);
  EXPECT_EQ(bindings_of(wire.sent[1]), 4);
  EXPECT_EQ(bindings_of(wire.sent[2]), 3);
  ASSERT_EQ(pdu->get_bindings()->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(pdu->get_bindings()->get(i)->get_value()->get_integer(nullptr), i + 1);
  EXPECT_EQ(pdu->get_error_status(), 5);
  EXPECT_EQ(pdu->get_error_index(), 6);
}

TEST(RequestSession, WhatCannotBeSplit) {
  Wire wire;
  wire.responder = [](const Bytes& r) { return std::vector<Datagram>{{0, answer(r, 1, 0)}}; };
  Session session(&wire);
  PmcHolder<IPmsSnmpTarget> t(target(0, 300));
  PmcHolder<IPmsPdu> one(get_request(1));
  EXPECT_EQ(session.s->send_sync(one.get(), t.get()), pmc::kCannotSplit);
  EXPECT_EQ(one->get_bindings()->count(), 1);
  // Not one binding fits into the message size.
  PmcHolder<IPmsSnmpTarget> tiny(target(0, 300, 40));
  PmcHolder<IPmsPdu> two(get_request(2));
  EXPECT_EQ(session.s->send_sync(two.get(), tiny.get()), pmc::kCannotSplit);
  PmcHolder<IPmsSnmpTarget> none(target(0, 300, 0));
  EXPECT_EQ(session.s->send_sync(two.get(), none.get()), pmc::kBadArgument);
}

// A broadcast collects every host's first answer for the whole time; the
// same search sent to one host takes only that host's answer.
TEST(RequestSession, BroadcastCollectsForTheWholeTime) {
  struct Case {
    int32_t retries;
    const char* destination;
    std::vector<std::string> hosts;
  };
  const Case cases[] = {{0, "192.0.2.255", {"192.0.2.20", "192.0.2.21"}},
                        {2, "192.0.2.255", {"192.0.2.20", "192.0.2.21"}},
                        {0, "192.0.2.21", {"192.0.2.21"}},
                        {0, "192.0.2.7", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    const int32_t retries = c.retries;
    Wire wire;
    wire.responder = [](const Bytes& r) {
      return std::vector<Datagram>{{0, answer(r), "192.0.2.20"},
                                   {-207, {}},
                                   {0, answer(r), "192.0.2.21"},
                                   {0, answer(r), "192.0.2.20"},
                                   {0, answer(r, 0, 0, 2, 9), "192.0.2.22"},
                                   {0, {0x30, 0x01}, "192.0.2.23"}};
    };
    Session session(&wire);
    PmcHolder<IPmsSnmpTarget> t(target(retries, 400, 1400, c.destination));
    PmcHolder<IPmsPdu> pdu(get_request(1));
    IPmsSnmpPacketList* list = nullptr;
    ASSERT_EQ(session.s->send_broad_cast_sync(pdu.get(), t.get(), &list), 0);
    PmcHolder<IPmsSnmpPacketList> hold(list);
    EXPECT_EQ(wire.sent.size(), size_t(retries + 1));
    EXPECT_GE(wire.now, 1000u + 400u * uint32_t(retries + 1));
    ASSERT_EQ(list->count(), int32_t(c.hosts.size()));
    std::vector<std::string> hosts;
    auto* it = list->create_iterator(nullptr);
    for (IPmsSnmpPacket* p = list->current(it); p; p = list->current(list->next(it)))
      hosts.push_back(p->get_target()->get_address()->get_host());
    list->destroy_iterator(it);
    EXPECT_EQ(hosts, c.hosts);
  }
}

TEST(SessionDispatcher, ServesCommunityTargetsOnly) {
  SessionDispatcher* d = pmc_create_session_dispatcher(nullptr);
  PmcHolder<IPmsSnmpTarget> t(target(0, 100));
  IPmsSession* s = nullptr;
  EXPECT_EQ(d->get_session(t.get(), &s), 0);
  EXPECT_NE(s, nullptr);
  t->set_version(2);
  EXPECT_EQ(d->get_session(t.get(), &s), pmc::kBadArgument);
  EXPECT_EQ(d->get_session(nullptr, &s), pmc::kBadArgument);
  d->release();
}

TEST(RequestSession, FullLogHoldsNoCommunity) {
  IPmcLogSession* snmp = pmc_get_log_manager()->open_log_session("snmp", nullptr, nullptr);
  ASSERT_NE(snmp, nullptr);
  // Sessions keep their targets for the process's life.
  static MemoryLogTarget& lines = *new MemoryLogTarget("session-test-lines");
  snmp->add_target(&lines);
  int32_t mask = snmp->get_level_mask();
  snmp->set_level_mask(PMC_LOG_ALL);
  {
    Wire wire;
    wire.responder = [](const Bytes& r) {
      return std::vector<Datagram>{{0, answer(r, 0, 0, 2, 3)}, {0, {0x30, 0x03, 0x02, 0x01}}, {0, answer(r)}};
    };
    Session session(&wire);
    PmcHolder<IPmsSnmpTarget> t(target(1, 300));
    PmcHolder<IPmsPdu> pdu(get_request(9));
    EXPECT_EQ(session.s->send_sync(pdu.get(), t.get()), 0);
  }
  snmp->set_level_mask(mask);
  EXPECT_GT(lines.lines.size(), 3u);
  for (const std::string& line : lines.lines) EXPECT_EQ(line.find("walnut"), std::string::npos) << line;
}
