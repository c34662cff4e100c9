#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "net/CPmcNetworkAddress.h"
#include "net/CPmcResolver.h"
#include "net/CPmcResolverLegacy.h"
#include "net/DataGramSocket.h"
#include "net/IPmcResolver.h"
#include "net/NPmcSocketAPI.h"
#include "platform/winerror.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"

namespace {
std::string str(const IPmcByteString* s) { return s && s->length() ? std::string(s->data(), s->length()) : ""; }

// The platform's socket layer without the Winsock 2 name functions, noting
// every name asked for.
std::vector<std::string> g_asked;
FARPROC without_getaddrinfo(const char* name) {
  g_asked.push_back(name);
  if (!std::strcmp(name, "getaddrinfo")) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return pel_winsock_proc(name);
}
FARPROC without_recvfrom(const char* name) {
  if (!std::strcmp(name, "recvfrom")) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return pel_winsock_proc(name);
}
}  // namespace

TEST(NetworkAddress, FamilyMapping) {
  struct Case {
    int32_t family, protocol;
  };
  for (const Case& c : std::vector<Case>{{2, 1}, {6, 2}, {23, 4}, {0, 0}, {10, 0}, {0x10002, 1}})
    EXPECT_EQ(pmc_protocol_from_family(c.family), c.protocol) << c.family;
  struct Back {
    int32_t protocol, family;
  };
  for (const Back& c : std::vector<Back>{{0, 0}, {1, 2}, {2, 6}, {4, 23}, {3, 3}, {9, 9}})
    EXPECT_EQ(pmc_family_from_protocol(c.protocol), c.family) << c.protocol;
}

TEST(NetworkAddress, NormalisingAndKeepingProtocolAndPort) {
  struct Case {
    const char* in;
    const char* stored;
  };
  for (const Case& c : std::vector<Case>{{"FE80::1%4", "fe80::1%4"},
                                         {"2001:DB8::A", "2001:db8::a"},
                                         {"GATEWAY", "GaTeWaY"},
                                         {"10.0.0.1", "10.0.0.1"}}) {
    PmcHolder<IPmcNetworkAddress> a(pmc_create_network_address());
    ASSERT_EQ(a->set_address(c.in, 4, 161), 0);
    EXPECT_STREQ(a->get_host(), c.stored);
  }
  PmcHolder<IPmcNetworkAddress> a(pmc_create_network_address());
  a->set_address("FE80::1%4", 4, 161);
  ASSERT_EQ(a->set_address("fe80::2%4", 0, 0), 0);
  EXPECT_EQ(a->get_protocol(), 4);
  EXPECT_EQ(a->get_port(), 161);
  EXPECT_EQ(a->set_address(nullptr, 0, 0), -2);
  IPmcNetworkAddress* none = nullptr;
  PmcHolder<IPmcNetworkAddress> empty(pmc_create_network_address());
  EXPECT_EQ(empty->clone(&none), -2);
  EXPECT_EQ(empty->get_host(), nullptr);
}

TEST(NetworkAddress, SetFromStringNeverChangesFamily) {
  PmcHolder<IPmcNetworkAddress> a(pmc_create_network_address());
  ASSERT_EQ(a->set_address_string("10.0.0.1"), 0);
  EXPECT_EQ(a->get_protocol(), 1);
  EXPECT_EQ(a->get_port(), 0);
  PmcHolder<IPmcNetworkAddress> b(pmc_create_network_address());
  b->set_address("fe80::1", 4, 0);
  EXPECT_EQ(b->set_address_string("10.0.0.1"), -2);
  EXPECT_STREQ(b->get_host(), "fe80::1");
  struct Case {
    const char* text;
    int32_t status, protocol;
  };
  for (const Case& c : std::vector<Case>{{"fe80::1%3", 0, 4},
                                         {"192.168.1.1", 0, 1},
                                         {"00000001:0000c0a80101", 0, 2},
                                         {"printer.example", -10, 0}}) {
    int32_t protocol = -1;
    EXPECT_EQ(pmc_get_protocol(c.text, &protocol), c.status) << c.text;
    EXPECT_EQ(protocol, c.protocol) << c.text;
  }
  IPmcByteString* numeric = nullptr;
  ASSERT_EQ(pmc_to_numeric_host("00000001:0000c0a80101", &numeric), 0);
  EXPECT_EQ(str(numeric), "00000001:0000c0a80101");
  numeric->destroy();
  ASSERT_EQ(pmc_to_numeric_host("2001:DB8:0:0::1", &numeric), 0);
  EXPECT_EQ(str(numeric), "2001:db8::1");
  numeric->destroy();
}

TEST(NetworkAddress, OneSidedEqualityAndValidity) {
  PmcHolder<IPmcNetworkAddress> with_port(pmc_create_network_address_from_string("10.0.0.1", 161));
  PmcHolder<IPmcNetworkAddress> any_port(pmc_create_network_address_from_string("10.0.0.1", 0));
  EXPECT_TRUE(with_port->is_equal(any_port.get()));
  EXPECT_FALSE(any_port->is_equal(with_port.get()));
  PmcHolder<IPmcNetworkAddress> spelled(pmc_create_network_address());
  spelled->set_address("0:0:0:0:0:0:0:1", 4, 161);
  PmcHolder<IPmcNetworkAddress> short_form(pmc_create_network_address_from_string("::1", 161));
  EXPECT_TRUE(spelled->is_equal(short_form.get()));
  EXPECT_FALSE(spelled->is_equal(nullptr));

  PmcHolder<IPmcNetworkAddress> name(pmc_create_network_address());
  name->set_address("printer.example", 1, 161);
  EXPECT_FALSE(name->is_valid());
  EXPECT_TRUE(with_port->is_valid());
  IPmcNetworkAddress* copy = nullptr;
  ASSERT_EQ(with_port->clone(&copy), 0);
  PmcHolder<IPmcNetworkAddress> hold(copy);
  EXPECT_TRUE(copy->is_equal(with_port.get()));
  int32_t st = 0;
  EXPECT_EQ(pmc_create_network_address_from_string("printer.example", 1, &st), nullptr);
  EXPECT_EQ(st, -10);
}

TEST(SocketApi, BindsWithoutWinsock2NameFunctions) {
  NPmcSocketAPI api;
  g_asked.clear();
  ASSERT_EQ(api.set_api(&without_getaddrinfo), 0);
  EXPECT_FALSE(api.has_getaddrinfo);
  std::set<std::string> asked(g_asked.begin(), g_asked.end());
  EXPECT_EQ(asked.count("getnameinfo"), 0u);
  EXPECT_EQ(asked.count("freeaddrinfo"), 0u);
  EXPECT_EQ(g_asked.size(), 31u);  // the required entries, then getaddrinfo

  NPmcSocketAPI broken;
  EXPECT_EQ(broken.set_api(&without_recvfrom), -10);
  NPmcSocketAPI full;
  ASSERT_EQ(full.set_api(&pel_winsock_proc), 0);
  EXPECT_TRUE(full.has_getaddrinfo);
}

TEST(LegacyResolver, ParsesTextWithoutSockets) {
  NPmcSocketAPI api;
  ASSERT_EQ(api.set_api(&without_getaddrinfo), 0);
  CPmcResolverLegacy legacy(&api);
  struct Case {
    const char* text;
    int32_t status, protocol;
    const char* numeric;
  };
  for (const Case& c : std::vector<Case>{{"010.001.000.001", 0, 1, "10.1.0.1"},
                                         {"192.168.1.1", 0, 1, "192.168.1.1"},
                                         {"192.168.1.1x", -7, 0, nullptr},
                                         {"192.168.1.256", -7, 0, nullptr},
                                         {"4294967297.0.0.1", -7, 0, nullptr},
                                         {"00000001:0000c0a80101", 0, 2, "00000001:0000c0a80101"},
                                         {"printer.example", -7, 0, nullptr}}) {
    int32_t protocol = -1;
    EXPECT_EQ(legacy.get_protocol(c.text, &protocol), c.status) << c.text;
    EXPECT_EQ(protocol, c.protocol) << c.text;
    IPmcByteString* numeric = nullptr;
    EXPECT_EQ(legacy.to_numeric_host(c.text, &numeric), c.status) << c.text;
    if (c.numeric) {
      EXPECT_EQ(str(numeric), c.numeric);
    }
    if (numeric) numeric->destroy();
  }
  IPmcNetworkAddress* local = nullptr;
  EXPECT_EQ(legacy.get_local_address(2, &local), -5);
}

TEST(DataGramSocket, RefusesUnknownProtocolAndIpx) {
  DataGramSocket* s = nullptr;
  EXPECT_EQ(pmc_create_datagram_socket_any(3, &s), -2);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(pmc_create_datagram_socket_any(1, nullptr), -2);
  // No kernel of ours carries IPX.
  EXPECT_EQ(pmc_create_datagram_socket_any(2, &s), -201);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(pel_winsock_startup_count(), 0);
}

TEST(DataGramSocket, Ipv6GroupTexts) {
  struct Case {
    const char* text;
    int32_t status;
    std::vector<uint8_t> octets;
  };
  for (const Case& c : std::vector<Case>{
           {"ff02::1", 0, {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
           {"::1", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
           {"fe80::1:2", 0, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},
           {"1:2:3:4:5:6:7:8", 0, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
           {"fe80::", -2, {}},
           {"ff02::10000", -2, {}},
           {"1:2:3", -2, {}},
           {"ffff:ffff:ffff:ffff:ffff::ffff", 0, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff}},
           {"00000000000000000000000000000000000000000::1", -2, {}},
       }) {
    uint8_t out[16] = {};
    EXPECT_EQ(DataGramSocket::parse_ipv6_group(c.text, out), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(std::vector<uint8_t>(out, out + 16), c.octets) << c.text;
    }
  }
}

TEST(Resolver, TransportWithoutIpHelperAsksForASocket) {
  NPmcIpHelpAPI empty;  // nothing bound
  CPmcResolver resolver(nullptr, &empty);
  struct Case {
    int32_t protocol;
    bool available;
  };
  // IPv4: whether a socket opens; IPv6 without adapters answers false;
  // IPX: no kernel support.
  for (const Case& c : std::vector<Case>{{1, true}, {4, false}, {2, false}}) {
    bool available = !c.available;
    ASSERT_EQ(resolver.is_transport_available(c.protocol, &available), 0) << c.protocol;
    EXPECT_EQ(available, c.available) << c.protocol;
  }
  EXPECT_EQ(resolver.is_transport_available(1, nullptr), -2);
  int32_t count = 0;
  EXPECT_EQ(resolver.get_adapter_count(1, &count), -10);
  EXPECT_EQ(resolver.get_adapter_count(3, &count), -2);
  IPmcNetworkAddress* local = nullptr;
  EXPECT_EQ(resolver.get_local_address(2, &local), -5);
  PmcHolder<IPmcNetworkAddress> v6(pmc_create_network_address_from_string("fe80::1%1", 161));
  EXPECT_EQ(resolver.get_source_address(v6.get(), &local), -5);
  EXPECT_EQ(pel_winsock_startup_count(), 0);
}

TEST(Resolver, NumericLookupsAndServicePortsInBothForms) {
  NPmcSocketAPI legacy_api;
  ASSERT_EQ(legacy_api.set_api(&without_getaddrinfo), 0);
  CPmcResolverLegacy legacy(&legacy_api);
  CPmcResolver modern;
  for (IPmcResolver* r : std::vector<IPmcResolver*>{&legacy, &modern}) {
    CPmcAddressList* list = nullptr;
    ASSERT_EQ(r->resolve_host("127.0.0.1", &list), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 1);
    auto* it = list->create_iterator(nullptr);
    EXPECT_STREQ(list->current(it)->get_host(), "127.0.0.1");
    EXPECT_EQ(list->current(it)->get_protocol(), 1);
    list->destroy_iterator(it);
    list->destroy();
  }
  // The two forms answer in different byte orders, as they always have.
  uint16_t port = 0;
  ASSERT_EQ(modern.get_service_port("snmp", 1, &port), 0);
  EXPECT_EQ(port, 161);
  ASSERT_EQ(legacy.get_service_port("snmp", 1, &port), 0);
  EXPECT_EQ(port, htons(161));
  EXPECT_EQ(modern.get_service_port("no-such-service", 1, &port), -10);
  EXPECT_EQ(pel_winsock_startup_count(), 0);
}

// Destinations that many hosts answer; any other is one host, whose answer
// alone counts.
TEST(NetGroupText, BroadcastAndMulticastDestinations) {
  struct Case {
    const char* text;
    bool group;
  } cases[] = {
      {"255.255.255.255", true}, {"192.0.2.255", true},   {"10.1.255.255", true}, {"224.0.0.1", true},
      {"239.255.255.250", true}, {"ff02::1", true},       {"FF02::1%eth0", true}, {"ff05::c", true},
      {"192.0.2.42", false},     {"127.0.0.2", false},    {"fd00:2::42", false},  {"fe80::1%2", false},
      {"ff::1", false},          {"192.0.2.2555", false}, {"", false},          {"printer", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pmc_is_group_text(c.text), c.group) << c.text;
  EXPECT_FALSE(pmc_is_group_text(nullptr));
}
