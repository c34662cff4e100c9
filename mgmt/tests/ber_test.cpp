#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/CPmsCommunityTarget.h"
#include "snmp/PmsValueFactory.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes hex(const char* text) {
  Bytes out;
  unsigned v;
  int used;
  while (std::sscanf(text, " %2x%n", &v, &used) == 1) {
    out.push_back(uint8_t(v));
    text += used;
  }
  return out;
}

Bytes tlv(uint8_t tag, const Bytes& content) {
  Bytes out{tag};
  size_t n = content.size();
  if (n >= 256) {
    out.push_back(0x82);
    out.push_back(uint8_t(n >> 8));
  } else if (n >= 128) {
    out.push_back(0x81);
  }
  out.push_back(uint8_t(n));
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Bytes kSysDescrName = hex("06 08 2b 06 01 02 01 01 01 00");

// A v1/v2c message with raw request-id contents and the given bindings.
Bytes message(int version, uint8_t pdu_tag, const Bytes& id, int error, const Bytes& bindings) {
  return tlv(0x30, cat({tlv(0x02, {uint8_t(version)}), tlv(0x04, hex("70 75 62 6c 69 63")),
                        tlv(pdu_tag, cat({tlv(0x02, id), tlv(0x02, {uint8_t(error)}), tlv(0x02, {0}),
                                          tlv(0x30, bindings)}))}));
}

Bytes binding(const Bytes& name, const Bytes& value) { return tlv(0x30, cat({name, value})); }

IPmsSnmpPacket* request(int version, int kind, uint32_t max, std::initializer_list<IPmsSmiValue*> values) {
  IPmsSnmpPacket* p = pmc_create_packet(nullptr);
  IPmsSnmpTarget* t = pmc_create_community_target(nullptr);
  t->set_version(version);
  t->set_max_message_size(max);
  void* c = nullptr;
  t->query(3, &c);
  static_cast<IPmsCommunityTarget*>(c)->set_community("public");
  p->set_target(t);
  IPmsPdu* pdu = pmc_create_pdu(nullptr);
  pdu->set_kind(kind);
  pdu->set_request_id(1);
  for (IPmsSmiValue* v : values) pdu->add(pmc_create_object_id_from_text("1.3.6.1.2.1.1.1.0", nullptr), v);
  p->set_pdu(pdu);
  return p;
}

int32_t encode(IPmsSnmpPacket* p, Bytes* out, int32_t* written = nullptr) {
  CPmsRawPacket raw;
  CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
  e->set_buffer(&raw);
  int32_t st = e->translate_message(p);
  if (written) *written = e->varbinds_written();
  e->release();
  if (st == 0) out->assign(raw.start(), raw.start() + raw.data_length());
  return st;
}

int32_t decode(const Bytes& in, IPmsSnmpPacket* p) {
  CPmsRawPacket raw;
  raw.allocate(uint32_t(in.size()));
  std::copy(in.begin(), in.end(), raw.begin());
  CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
  d->set_buffer(&raw);
  d->set_translate_type(0);
  int32_t st = d->translate_message(p);
  d->release();
  return st;
}

IPmsSmiValue* value(int32_t tag) { return pmc_create_value(tag, nullptr); }
IPmsSmiValue* with_int(int32_t tag, int32_t n) { return pmc_create_value_from_integer(n, tag, nullptr); }
IPmsSmiValue* with_unsigned(int32_t tag, uint32_t n) {
  IPmsSmiValue* v = value(tag);
  v->set_unsigned(n);
  return v;
}
IPmsSmiValue* counter64(uint32_t high, uint32_t low) {
  IPmsSmiValue* v = value(pms_tag::kCounter64);
  v->set_high(high);
  v->set_low(low);
  return v;
}
IPmsSmiValue* octets(size_t n) {
  IPmsSmiValue* v = value(pms_tag::kOctetString);
  std::string s(n, 'x');
  v->set_octets(s.data(), uint32_t(n));
  return v;
}
IPmsSmiValue* oid_value(const char* text) { return pmc_create_object_id_from_text(text, nullptr)->as_value(); }
}  // namespace

TEST(BerEncoder, GetRequestGoldenBytes) {
  PmcHolder<IPmsSnmpPacket> p(request(0, 0, 1400, {value(pms_tag::kNull)}));
  Bytes got;
  ASSERT_EQ(encode(p.get(), &got), 0);
  EXPECT_EQ(got, hex("30 26 02 01 00 04 06 70 75 62 6c 69 63 a0 19 02 01 01 02 01 00 02 01 00"
                     " 30 0e 30 0c 06 08 2b 06 01 02 01 01 01 00 05 00"));
}

TEST(BerEncoder, ValueEdgeCases) {
  struct Case {
    IPmsSmiValue* v;
    const char* bytes;  // the value's encoding, which ends the message
  } cases[] = {
      {with_int(2, -1), "02 01 ff"},
      {with_int(2, 127), "02 01 7f"},
      {with_int(2, 128), "02 02 00 80"},
      {with_int(2, -129), "02 02 ff 7f"},
      {with_int(2, INT32_MIN), "02 04 80 00 00 00"},
      {with_unsigned(pms_tag::kGauge32, 0xFFFFFFFFu), "42 05 00 ff ff ff ff"},
      {with_unsigned(pms_tag::kTimeTicks, 0), "43 01 00"},
      {counter64(1, 0), "46 05 01 00 00 00 00"},
      {counter64(0, 0x80), "46 02 00 80"},
      {counter64(0xFFFFFFFF, 1), "46 09 00 ff ff ff ff 00 00 00 01"},
      {oid_value(""), "06 00"},
      {oid_value("1.3.6.200"), "06 04 2b 06 81 48"},
      {value(pms_tag::kEndOfMibView), "82 00"},
  };
  for (const Case& c : cases) {
    PmcHolder<IPmsSnmpPacket> p(request(1, 0, 1400, {c.v}));
    Bytes got;
    ASSERT_EQ(encode(p.get(), &got), 0) << c.bytes;
    Bytes want = hex(c.bytes);
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(Bytes(got.end() - want.size(), got.end()), want) << c.bytes;
  }
}

TEST(BerEncoder, LengthForms) {
  struct Case {
    size_t n;
    const char* header;
  } cases[] = {{127, "04 7f"}, {128, "04 81 80"}, {256, "04 82 01 00"}};
  for (const Case& c : cases) {
    PmcHolder<IPmsSnmpPacket> p(request(0, 0, 1400, {octets(c.n)}));
    Bytes got;
    ASSERT_EQ(encode(p.get(), &got), 0);
    Bytes want = hex(c.header);
    size_t at = got.size() - c.n - want.size();
    EXPECT_EQ(Bytes(got.begin() + at, got.begin() + at + want.size()), want) << c.n;
  }
}

TEST(BerEncoder, RefusalsAndOverflowCount) {
  Bytes got;
  PmcHolder<IPmsSnmpPacket> one(request(0, 0, 1400, {oid_value("1")}));
  EXPECT_EQ(encode(one.get(), &got), pmc::kBadArgument);
  PmcHolder<IPmsSnmpPacket> trap(request(1, 4, 1400, {}));
  EXPECT_EQ(encode(trap.get(), &got), pmc::kNotSupported);
  PmcHolder<IPmsSnmpPacket> none(request(0, 0, 0, {}));
  EXPECT_EQ(encode(none.get(), &got), pmc::kBadArgument);
  // Seven 100-byte strings in 400 bytes: the last bindings fit, the rest do not.
  PmcHolder<IPmsSnmpPacket> big(request(0, 0, 400, {octets(100), octets(100), octets(100), octets(100),
                                                    octets(100), octets(100), octets(100)}));
  int32_t written = -1;
  EXPECT_EQ(encode(big.get(), &got, &written), pmc::kMessageTooLong);
  EXPECT_EQ(written, 3);
}

TEST(BerDecoder, ResponseDecodesAndReencodesToSameBytes) {
  Bytes in = message(0, 0xA2, {0x01}, 0, binding(kSysDescrName, hex("04 02 68 69")));
  PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
  ASSERT_EQ(decode(in, p.get()), 0);
  IPmsPdu* pdu = p->get_pdu();
  EXPECT_EQ(pdu->get_kind(), 2);
  EXPECT_EQ(pdu->get_request_id(), 1);
  ASSERT_EQ(pdu->get_bindings()->count(), 1);
  EXPECT_STREQ(pdu->get_bindings()->get(0)->get_oid()->text(), "1.3.6.1.2.1.1.1.0");
  void* c = nullptr;
  p->get_target()->query(3, &c);
  EXPECT_STREQ(static_cast<IPmsCommunityTarget*>(c)->get_community(), "public");
  p->get_target()->set_max_message_size(1400);
  Bytes again;
  ASSERT_EQ(encode(p.get(), &again), 0);
  EXPECT_EQ(again, in);
}

TEST(BerDecoder, IntegerContents) {
  struct Case {
    const char* contents;
    int32_t status;
    int32_t id;
  } cases[] = {
      {"", 0, 0},
      {"80", 0, -128},
      {"00 ff ff ff ff", 0, -1},
      {"01 00 00 00 00", -250, 0},
      {"ff ff ff ff ff", -250, 0},
      {"00 00 00 00 00 01", 0, 1},
      {"ff ff ff ff ff fe", 0, -2},
      {"ff ff 7f ff ff ff", -250, 0},
      {"01 00 00 00 00 00", -250, 0},
  };
  for (const Case& c : cases) {
    PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
    int32_t st = decode(message(0, 0xA2, hex(c.contents), 0, {}), p.get());
    EXPECT_EQ(st, c.status) << c.contents;
    if (st == 0) {
      EXPECT_EQ(p->get_pdu()->get_request_id(), c.id) << c.contents;
    }
  }
}

TEST(BerDecoder, RefusesBadMessages) {
  Bytes good = message(0, 0xA2, {1}, 0, binding(kSysDescrName, hex("02 01 05")));
  Bytes cut(good.begin(), good.end() - 1);
  Bytes indefinite = good;
  indefinite[1] = 0x80;
  Bytes long_length = cat({hex("30 85 00 00 00 00"), Bytes(good.begin() + 1, good.end())});
  Bytes wide_subid = message(0, 0xA2, {1}, 0, binding(hex("06 06 2b 90 80 80 80 00"), hex("05 00")));
  Bytes cut_subid = message(0, 0xA2, {1}, 0, binding(hex("06 02 2b 86"), hex("05 00")));
  Bytes subids128(1, 0x2b), subids129;
  subids128.insert(subids128.end(), 126, 0x01);
  subids129 = subids128;
  subids129.push_back(0x01);
  Bytes inner_long = message(0, 0xA2, {1}, 0, hex("30 0f 06 08 2b 06 01 02 01 01 01 00 04 7f 68 69"));
  struct Case {
    const char* name;
    Bytes in;
    int32_t status;
  } cases[] = {
      {"good", good, 0},
      {"trailing bytes", cat({good, hex("00 01 02")}), 0},
      {"cut off", cut, -250},
      {"indefinite length", indefinite, -250},
      {"five length octets", long_length, -250},
      {"error status 18", message(0, 0xA2, {1}, 18, {}), 0},
      {"error status 19", message(0, 0xA2, {1}, 19, {}), -250},
      {"version 3", message(3, 0xA2, {1}, 0, {}), -250},
      {"v2 trap", message(1, 0xA7, {1}, 0, {}), -5},
      {"unknown pdu", message(0, 0xA9, {1}, 0, {}), -250},
      {"unknown value tag", message(0, 0xA2, {1}, 0, binding(kSysDescrName, hex("47 00"))), -250},
      {"null with content", message(0, 0xA2, {1}, 0, binding(kSysDescrName, hex("05 01 00"))), -250},
      {"sub-id over 32 bits", wide_subid, -250},
      {"cut sub-id", cut_subid, -250},
      {"128 sub-ids", message(0, 0xA2, {1}, 0, binding(tlv(0x06, subids128), hex("05 00"))), 0},
      {"129 sub-ids", message(0, 0xA2, {1}, 0, binding(tlv(0x06, subids129), hex("05 00"))), -250},
      {"value past its binding", inner_long, -250},
      {"ip address of 3", message(0, 0xA2, {1}, 0, binding(kSysDescrName, hex("40 03 01 02 03"))), -2},
      {"counter64 of 10", message(0, 0xA2, {1}, 0, binding(kSysDescrName, hex("46 0a 00 00 00 00 00 00 00 00 00 01"))), -250},
  };
  for (const Case& c : cases) {
    PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
    EXPECT_EQ(decode(c.in, p.get()), c.status) << c.name;
  }
}

TEST(BerDecoder, BindingListTakesTheReceivedCount) {
  Bytes two = cat({binding(kSysDescrName, hex("02 01 07")), binding(kSysDescrName, hex("81 00"))});
  struct Case {
    int before;
    Bytes bindings;
    int after;
  } cases[] = {{3, binding(kSysDescrName, hex("05 00")), 1}, {0, two, 2}, {1, two, 2}, {2, {}, 0}};
  for (const Case& c : cases) {
    PmcHolder<IPmsSnmpPacket> p(request(0, 2, 1400, {}));
    for (int i = 0; i < c.before; ++i)
      p->get_pdu()->add(pmc_create_object_id_from_text("1.3.6.9", nullptr), value(pms_tag::kNull));
    ASSERT_EQ(decode(message(0, 0xA2, {1}, 0, c.bindings), p.get()), 0);
    EXPECT_EQ(p->get_pdu()->get_bindings()->count(), c.after);
  }
  PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
  ASSERT_EQ(decode(message(1, 0xA2, {1}, 0, two), p.get()), 0);
  EXPECT_EQ(p->get_pdu()->get_bindings()->get(0)->get_value()->get_integer(nullptr), 7);
  EXPECT_EQ(p->get_pdu()->get_bindings()->get(1)->get_value()->tag(), pms_tag::kNoSuchInstance);
}

TEST(BerDecoder, V1TrapRoundTrip) {
  // enterprise 1.3.6.1.4.1.9, agent 0.0.0.0, generic, specific, time-stamp 5
  struct Case {
    int generic;
    int specific;
    const char* trap_oid;
  } cases[] = {{2, 0, "1.3.6.1.6.3.1.1.5.0.3"}, {6, 17, "1.3.6.1.4.1.9.0.17"}};
  for (const Case& c : cases) {
    const char* enterprise = c.generic == 6 ? "06 06 2b 06 01 04 01 09" : "06 08 2b 06 01 06 03 01 01 05";
    Bytes fields = cat({hex(enterprise), hex("40 04 00 00 00 00"), tlv(0x02, {uint8_t(c.generic)}),
                        tlv(0x02, {uint8_t(c.specific)}), hex("43 01 05"), tlv(0x30, {})});
    Bytes in = tlv(0x30, cat({hex("02 01 00 04 06 70 75 62 6c 69 63"), tlv(0xA4, fields)}));
    PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
    ASSERT_EQ(decode(in, p.get()), 0);
    EXPECT_STREQ(p->get_pdu()->get_enterprise()->text(), c.trap_oid);
    p->get_target()->set_max_message_size(484);
    Bytes again;
    ASSERT_EQ(encode(p.get(), &again), 0);
    EXPECT_EQ(again, in);
  }
}
