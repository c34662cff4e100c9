/*
 * Runs PDUs through the transport into a raw packet in memory and back, with no socket involved.
 * The tests cover choosing a translator, the full encode and decode, and the decode that stops at
 * the header. Each one builds its response and its community target with the two helpers and holds
 * them in PmcHolder. The selected translator is state of the transport and outlives a test, so the
 * fixture selects the usual one again after each.
 */
#include <gtest/gtest.h>

#include <vector>

#include "snmp/CPmsCommunityTarget.h"
#include "snmp/CPmsTransport.h"
#include "snmp/PmsValueFactory.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

namespace {
// The community is set through the interface that query(3) hands out, since the general target has
// no such call here. The caller takes over the target and must hold it.
IPmsSnmpTarget* v2c_target() {
  IPmsSnmpTarget* t = pmc_create_community_target(nullptr);
  t->set_version(1);
  t->set_max_message_size(1400);
  void* c = nullptr;
  t->query(3, &c);
  static_cast<IPmsCommunityTarget*>(c)->set_community("walnut");
  return t;
}

// With an error status the index names the first binding, so an error response needs n of 1 or
// more to be consistent. All n bindings carry the same identifier and a null value.
IPmsPdu* response(int32_t id, int32_t error_status, int n) {
  IPmsPdu* pdu = pmc_create_pdu(nullptr);
  pdu->set_kind(2);
  pdu->set_request_id(id);
  pdu->set_error_status(error_status);
  pdu->set_error_index(error_status ? 1 : 0);
  for (int i = 0; i < n; ++i)
    pdu->add(pmc_create_object_id_from_text("1.3.6.1.2.1.1.5.0", nullptr), pmc_create_value(pms_tag::kNull, nullptr));
  return pdu;
}

// Restores the library's own translator whatever a test selected.
struct TransportTest : ::testing::Test {
  IPmsTransport* transport = pmc_get_transport();
  void TearDown() override { EXPECT_EQ(transport->select_translator("TransStream"), 0); }
};

TEST_F(TransportTest, NoTranslatorAnswersMinus8UntilReselected) {
  EXPECT_STREQ(transport->get_translator_name(), "TransStream");
  PmcHolder<IPmsPdu> pdu(response(7, 0, 1));
  PmcHolder<IPmsSnmpTarget> target(v2c_target());
  CPmsRawPacket raw;
  ASSERT_EQ(transport->select_translator(nullptr), 0);
  EXPECT_EQ(transport->get_translator_name(), nullptr);
  int32_t es = 0, id = 0;
  // The packet is still empty here, yet decode too must answer with the missing translator and not
  // with a complaint about the bytes.
  EXPECT_EQ(transport->encode(pdu.get(), target.get(), &raw, nullptr), pmc::kNoCurrent);
  EXPECT_EQ(transport->decode(&raw, pdu.get(), target.get(), 0), pmc::kNoCurrent);
  EXPECT_EQ(transport->decode_header(&raw, &es, &id, 0), pmc::kNoCurrent);
  // An unknown name keeps what is current.
  EXPECT_EQ(transport->select_translator("TransStreamX"), pmc::kBadArgument);
  // Still null: a refused name neither selects anything nor falls back to a default.
  EXPECT_EQ(transport->get_translator_name(), nullptr);
  ASSERT_EQ(transport->select_translator("TransStream"), 0);
  EXPECT_EQ(transport->select_translator("Other"), pmc::kBadArgument);
  EXPECT_STREQ(transport->get_translator_name(), "TransStream");
  EXPECT_EQ(transport->encode(pdu.get(), target.get(), &raw, nullptr), 0);
}

TEST_F(TransportTest, EncodeThenDecodeKeepsCallersObjects) {
  PmcHolder<IPmsPdu> pdu(response(0x1234, 0, 3));
  PmcHolder<IPmsSnmpTarget> target(v2c_target());
  CPmsRawPacket raw;
  int32_t written = -1;
  ASSERT_EQ(transport->encode(pdu.get(), target.get(), &raw, &written), 0);
  // The count is of bindings, not of bytes.
  EXPECT_EQ(written, 3);
  EXPECT_EQ(pdu->get_bindings()->count(), 3);

  // A failing encode hands both back too: one binding cannot fit in 30 bytes.
  target->set_max_message_size(30);
  CPmsRawPacket small;
  EXPECT_EQ(transport->encode(pdu.get(), target.get(), &small, &written), pmc::kMessageTooLong);
  EXPECT_EQ(pdu->get_request_id(), 0x1234);
  EXPECT_EQ(target->get_max_message_size(), 30u);

  PmcHolder<IPmsPdu> got(pmc_create_pdu(nullptr));
  PmcHolder<IPmsSnmpTarget> from(pmc_create_community_target(nullptr));
  // Decode fills objects the caller made, and the version comes from the message, as the new
  // target was given none.
  ASSERT_EQ(transport->decode(&raw, got.get(), from.get(), 0), 0);
  EXPECT_EQ(got->get_request_id(), 0x1234);
  EXPECT_EQ(got->get_bindings()->count(), 3);
  EXPECT_EQ(from->get_version(), 1);
}

TEST_F(TransportTest, HeaderGivesIdAndErrorStatusWithoutBindings) {
  // A negative id shows that the sign survives the header decode.
  PmcHolder<IPmsPdu> pdu(response(-5, 5, 2));
  PmcHolder<IPmsSnmpTarget> target(v2c_target());
  CPmsRawPacket raw;
  ASSERT_EQ(transport->encode(pdu.get(), target.get(), &raw, nullptr), 0);
  int32_t es = 0, id = 0;
  ASSERT_EQ(transport->decode_header(&raw, &es, &id, 0), 0);
  EXPECT_EQ(id, -5);
  EXPECT_EQ(es, 5);
  PmcHolder<IPmsSnmpPacket> packet(pmc_create_packet(nullptr));
  ASSERT_EQ(transport->decode_header_packet(&raw, packet.get(), 0), 0);
  IPmsVarBindList* list = packet->get_pdu()->get_bindings();
  // Either no list or an empty one is accepted for a packet read only as far as its header.
  EXPECT_TRUE(list == nullptr || list->count() == 0);
  EXPECT_EQ(transport->decode_header(&raw, nullptr, &id, 0), pmc::kBadArgument);
  EXPECT_EQ(transport->decode_header(nullptr, &es, &id, 0), pmc::kBadArgument);
}
}  // namespace
