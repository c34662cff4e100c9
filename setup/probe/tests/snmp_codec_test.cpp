// The SNMP client's wire form: the request it sends, against hand-written
// bytes and against what snmpget sends, and the replies its decoder refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/snmp_codec.h"
#include "device/snmp_session.h"
#include "ber_build.h"
#include "probe_test_util.h"
#include "temp_dir.h"
#include "udp_peer.h"

namespace {

using namespace probe::testutil;

const Bytes kSysObjectIdName = Hex("06 08 2b 06 01 02 01 01 02 00");

Bytes Repeat(const Bytes& b, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
  return out;
}

TEST(SnmpCodec, GetRequestFieldByField) {
  struct Case {
    const char* oid;
    uint8_t type;
    const char* bytes;
  } cases[] = {
      // message, version 0, "walnut", GetRequest id 1, status 0, index 0,
      // one binding: the name and a one-zero-byte placeholder of the type.
      {"1.3.6.1.2.1.1.2.0", 0x06,
       "30 27 02 01 00 04 06 77 61 6c 6e 75 74 a0 1a 02 01 01 02 01 00 02 01 00"
       " 30 0f 30 0d 06 08 2b 06 01 02 01 01 02 00 06 01 00"},
      {"1.3.6.1.2.1.2.2.1.6.1", 0x04,
       "30 29 02 01 00 04 06 77 61 6c 6e 75 74 a0 1c 02 01 01 02 01 00 02 01 00"
       " 30 11 30 0f 06 0a 2b 06 01 02 01 02 02 01 06 01 04 01 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    probe::CSnmpSession session;
    ASSERT_EQ(session.Open("192.0.2.10", c.oid, c.type), 0);
    session.FixRequestId(1);
    ASSERT_TRUE(session.BuildRequest());
    size_t length = 0;
    const uint8_t* request = session.Request(&length);
    EXPECT_EQ(Bytes(request, request + length), Hex(c.bytes));
  }
}

// The bytes snmpget sends for the same object, from its packet dump; it
// sends to a socket of the test's own that never answers.
Bytes SnmpgetRequest(const char* oid) {
  TempDir folder;
  probe::testutil::UdpPeer silent;
  if (!folder.ok() || silent.Port() == 0) return {};
  const std::string command = "SNMP_PERSISTENT_DIR=" + folder.path() + " SNMPCONFPATH=" + folder.path() + " MIBS=" +
                              " snmpget -d -v1 -c walnut -t 0.2 -r 0 udp:127.0.0.1:" +
                              std::to_string(silent.Port()) + " " + oid + " 2>&1";
  bool ok = false;
  const std::string dump = probe::testutil::run(command, &ok);
  // "Sending N bytes to ...", then lines "OFFS: xx xx xx xx  xx ...  text"
  // with sixteen byte columns in groups of four.
  Bytes sent;
  size_t at = dump.find("Sending ");
  unsigned total = 0;
  if (at == std::string::npos || std::sscanf(dump.c_str() + at, "Sending %u bytes", &total) != 1) return {};
  at = dump.find('\n', at);
  while (at != std::string::npos && sent.size() < total) {
    const size_t end = dump.find('\n', at + 1);
    const std::string line = dump.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    for (size_t i = 0; i < 16 && sent.size() < total; ++i) {
      const size_t column = 6 + i * 3 + i / 4;
      unsigned v;
      if (column + 2 > line.size() || std::sscanf(line.substr(column, 2).c_str(), "%2x", &v) != 1) return {};
      sent.push_back(static_cast<uint8_t>(v));
    }
    at = end;
  }
  return sent;
}

TEST(SnmpCodec, SnmpgetSendsTheSameBinding) {
  const Bytes theirs = SnmpgetRequest(".1.3.6.1.2.1.1.2.0");
  ASSERT_GT(theirs.size(), 30u) << "no packet dump from snmpget";
  probe::CSnmpSession session;
  ASSERT_EQ(session.Open("192.0.2.10", "1.3.6.1.2.1.1.2.0", 0x06), 0);
  ASSERT_TRUE(session.BuildRequest());
  size_t length = 0;
  const uint8_t* ours = session.Request(&length);
  // Version and community as snmpget writes them...
  EXPECT_EQ(Bytes(ours + 2, ours + 13), Bytes(theirs.begin() + 2, theirs.begin() + 13));
  EXPECT_EQ(ours[13], theirs[13]) << "GetRequest";
  // ...and the object's name; snmpget's value is NULL, ours the placeholder.
  auto contains = [](const Bytes& hay, const Bytes& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
  };
  EXPECT_TRUE(contains(theirs, Cat({kSysObjectIdName, Hex("05 00")})));
  EXPECT_TRUE(contains(Bytes(ours, ours + length), Cat({kSysObjectIdName, Hex("06 01 00")})));
}

TEST(SnmpCodec, DecoderRefusesWhatDoesNotFit) {
  const Bytes model = Binding(kSysObjectIdName, Hex("06 07 2b 06 01 04 01 63 01"));
  const Bytes whole = Response(model);
  const Bytes body(whole.begin() + 2, whole.end());
  Bytes sixtyOne{0x2b};
  for (int i = 0; i < 59; ++i) sixtyOne.push_back(1);
  const Bytes sixty(sixtyOne.begin(), sixtyOne.end() - 1);
  struct Case {
    const char* name;
    Bytes datagram;
    bool accepted;
  } cases[] = {
      {"a GetResponse", Response(model), true},
      {"30 bindings", Response(Repeat(model, 30)), true},
      {"a 31st binding", Response(Repeat(model, 31)), false},
      {"60 sub-identifiers", Response(Binding(Tlv(0x06, sixty), Hex("05 00"))), true},
      {"a 61st sub-identifier", Response(Binding(Tlv(0x06, sixtyOne), Hex("05 00"))), false},
      {"a 32-byte community", Response(model, std::string(32, 'c')), true},
      {"a 33-byte community", Response(model, std::string(33, 'c')), false},
      {"1024 octets", Response(Binding(kSysObjectIdName, Tlv(0x04, Bytes(1024, 7)))), true},
      {"1025 octets", Response(Binding(kSysObjectIdName, Tlv(0x04, Bytes(1025, 7)))), false},
      {"trailing bytes", Cat({Response(model), Hex("00")}), false},
      {"indefinite length", Cat({Hex("30 80"), body, Hex("00 00")}),
       false},
      {"three length octets", Cat({Hex("30 83 00 00"), Bytes(1, static_cast<uint8_t>(body.size())), body}),
       false},
      {"high tag number form", Response(Binding(kSysObjectIdName, Hex("1f 01 00"))), false},
      {"unknown value tag", Response(Binding(kSysObjectIdName, Hex("45 01 00"))), false},
      {"NULL with content", Response(Binding(kSysObjectIdName, Hex("05 01 00"))), false},
      {"five-byte integer", Response(Binding(kSysObjectIdName, Hex("02 05 00 ff ff ff ff"))), false},
      {"name not an OID", Response(Binding(Hex("04 01 00"), Hex("05 00"))), false},
      {"OID ends with bit 8 set", Response(Binding(Hex("06 02 2b 86"), Hex("05 00"))), false},
      {"an empty OID", Response(Binding(Hex("06 00"), Hex("05 00"))), false},
      {"an empty OID value", Response(Binding(kSysObjectIdName, Hex("06 00"))), false},
      {"a 32-bit sub-identifier", Response(Binding(Hex("06 06 2b 8f ff ff ff 7f"), Hex("05 00"))), true},
      {"a 33-bit sub-identifier", Response(Binding(Hex("06 06 2b 9f ff ff ff 7f"), Hex("05 00"))), false},
      {"a GetRequest", Response(model, "walnut", 0xA0), false},
      {"length past the end", Cat({Hex("30 7f"), body}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe::SnmpMessage message;
    EXPECT_EQ(probe::DecodeSnmpMessage(c.datagram.data(), c.datagram.size(), &message), c.accepted);
  }
}

TEST(SnmpCodec, DecodedValues) {
  probe::SnmpMessage m;
  const Bytes mac = Response(Cat({Binding(kSysObjectIdName, Hex("04 06 00 80 92 ab cd ef")),
                                  Binding(kSysObjectIdName, Hex("02 02 ff 7f")),
                                  Binding(kSysObjectIdName, Hex("06 03 2b 8f 7f"))}));
  ASSERT_TRUE(probe::DecodeSnmpMessage(mac.data(), mac.size(), &m));
  EXPECT_EQ(m.pduKind, probe::kSnmpGetResponse);
  EXPECT_EQ(m.requestId, 1);
  EXPECT_STREQ(m.community, "walnut");
  ASSERT_EQ(m.bindingCount, 3);
  EXPECT_EQ(m.bindings[0].nameLength, 36);
  EXPECT_EQ(Bytes(m.bindings[0].value, m.bindings[0].value + m.bindings[0].valueLength), Hex("00 80 92 ab cd ef"));
  int32_t number;
  std::memcpy(&number, m.bindings[1].value, 4);
  EXPECT_EQ(number, -129);
  uint32_t ids[3];
  ASSERT_EQ(m.bindings[2].valueLength, 12);
  std::memcpy(ids, m.bindings[2].value, 12);
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[1], 3u);
  EXPECT_EQ(ids[2], 0x7FFu);
  // The first sub-identifier may take more than one byte: 2.999 is 1079.
  const Bytes wide = Response(Binding(Hex("06 03 88 37 05"), Hex("05 00")));
  ASSERT_TRUE(probe::DecodeSnmpMessage(wide.data(), wide.size(), &m));
  ASSERT_EQ(m.bindings[0].nameLength, 12);
  EXPECT_EQ(m.bindings[0].name[0], 2u);
  EXPECT_EQ(m.bindings[0].name[1], 999u);
  EXPECT_EQ(m.bindings[0].name[2], 5u);
  // A Trap decodes, as its own kind.
  const Bytes trap =
      Tlv(0x30, Cat({Hex("02 01 00"), Tlv(0x04, Text("walnut")),
                     Tlv(0xA4, Cat({Hex("06 03 2b 06 01 40 04 c0 00 02 05 02 01 06 02 01 00 43 01 05"),
                                    Tlv(0x30, Bytes{})}))}));
  ASSERT_TRUE(probe::DecodeSnmpMessage(trap.data(), trap.size(), &m));
  EXPECT_EQ(m.pduKind, probe::kSnmpTrap);
  EXPECT_EQ(m.agentAddress[0], 192);
  EXPECT_EQ(m.genericTrap, 6);
}

}  // namespace
