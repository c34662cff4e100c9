// The device check at Init, against a replaced socket that answers every
// request with a chosen sysObjectID.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/DataGramSocket.h"
#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/RequestSession.h"
#include "snmp_wire.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/CVDMGenericOption.h"

namespace {
std::string g_object_id;
std::deque<std::vector<uint8_t>> g_queued;

std::vector<uint8_t> answer(const uint8_t* request, uint32_t length) {
  PmcHolder<IPmsSnmpPacket> packet(decode_message(request, length));
  if (!packet.get()) return {};
  packet->get_pdu()->set_kind(2);
  IPmsVarBindList* list = packet->get_pdu()->get_bindings();
  for (int32_t i = 0; i < list->count(); ++i)
    list->get(i)->set_value(pmc_create_value_from_text(g_object_id.c_str(), pms_tag::kObjectId, nullptr));
  return encode_message(packet.get(), 1400);
}

class AnsweringSocket final : public DataGramSocket {
 public:
  AnsweringSocket() : DataGramSocket(1) {}
  int32_t send(const void* data, uint32_t length, const IPmcNetworkAddress*) override {
    std::vector<uint8_t> bytes = answer(static_cast<const uint8_t*>(data), length);
    if (!bytes.empty()) g_queued.push_back(bytes);
    return 0;
  }
  int32_t receive(void* buffer, uint32_t capacity, int32_t, uint32_t* received,
                  IPmcNetworkAddress** source) override {
    if (g_queued.empty()) return pmc::kTimeout;
    std::vector<uint8_t> d = g_queued.front();
    g_queued.pop_front();
    uint32_t n = std::min<uint32_t>(capacity, uint32_t(d.size()));
    std::memcpy(buffer, d.data(), n);
    *received = n;
    *source = pmc_create_network_address_from_string("192.0.2.7", 161, nullptr);
    return 0;
  }
  int32_t set_broadcast(bool) override { return 0; }
};

class DeviceCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    RequestSession::set_default_socket_factory([](int32_t, uint16_t, DataGramSocket** out) {
      *out = new AnsweringSocket;
      return 0;
    });
  }
  void TearDown() override { RequestSession::set_default_socket_factory(nullptr); }
};
}  // namespace

TEST_F(DeviceCheck, SupportedIdentifiersAndTheirLayouts) {
  struct Case {
    const char* object_id;
    int32_t status, type;
    bool stored;
  } cases[] = {
      {"1.3.6.1.4.1.66604.1.11.93", 0, 0, true},
      {"1.3.6.1.4.1.66604.1.11.93.1", 0, 0, true},
      {"1.3.6.1.4.1.66604.1.11.937", -2, -1, true},
      {"1.3.6.1.4.1.66604.1.11.93.2.5", 0, 1, true},
      {"1.3.6.1.4.1.66606.1.40.66604.93.7", 0, 0, true},
      {"1.3.6.1.4.1.66604.1.111.101.3", 0, 1, true},
      {"1.3.6.1.4.1.66605.9.66604.101.1.2.3.4.5", 0, 1, true},
      {"1.3.6.1.4.1.66605.9.66604.101.1.2.3.4", -2, -1, false},
      {"1.3.6.1.4.1.66605.1.1", -2, -1, false},
  };
  for (const Case& c : cases) {
    g_object_id = c.object_id;
    CVDMPluginUSM* usm = new CVDMPluginUSM;
    VDMUSMData none{};
    usm->assign(0, none, 1);
    CVDMGenericOption reader;
    EXPECT_EQ(reader.Init(IPmcNetworkAddress::kIpv4, "192.0.2.7", usm, 100, 0, 0), c.status) << c.object_id;
    EXPECT_EQ(reader.getAccessDeviceType(), c.type) << c.object_id;
    EXPECT_EQ(reader.is_supported_OID(c.object_id), c.stored) << c.object_id;
    EXPECT_TRUE(reader.is_supported_OID(nullptr));
    usm->destroy();
  }
  // An address of another kind than the protocol.
  g_object_id = "1.3.6.1.4.1.66604.1.11.93.1";
  CVDMPluginUSM* usm = new CVDMPluginUSM;
  CVDMGenericOption reader;
  EXPECT_EQ(reader.Init(IPmcNetworkAddress::kIpv6, "192.0.2.7", usm, 100, 0, 0), -2);
  EXPECT_EQ(reader.Init(IPmcNetworkAddress::EProtocol(3), "192.0.2.7", usm, 100, 0, 0), -2);
  usm->destroy();
}
