#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/CPmcNetworkAddress.h"
#include "snmp/CPmsCommunityTarget.h"
#include "snmp/CPmsSnmpPacket.h"
#include "snmp/CPmsUsmTarget.h"
#include "snmp/PmsValueFactory.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"

namespace {
IPmsObjectId* oid(const char* text) { return pmc_create_object_id_from_text(text, nullptr); }
IPmsSmiValue* integer(int32_t n) { return pmc_create_value_from_integer(n, 2, nullptr); }

IPmsVarBindList* list_of(int n) {
  IPmsVarBindList* l = pmc_create_varbind_list(nullptr);
  for (int i = 0; i < n; ++i) l->add(oid(("1.3.6." + std::to_string(i)).c_str()), integer(i));
  return l;
}

IPmsCommunityTarget* community(IPmsSnmpTarget* t) {
  void* out = nullptr;
  return t->query(3, &out) == 0 ? static_cast<IPmsCommunityTarget*>(out) : nullptr;
}
IPmsUsmTarget* usm(IPmsSnmpTarget* t) {
  void* out = nullptr;
  return t->query(5, &out) == 0 ? static_cast<IPmsUsmTarget*>(out) : nullptr;
}
}  // namespace

TEST(VarBindList, MarkErrorAndMarkAll) {
  PmcHolder<IPmsVarBindList> l(list_of(4));
  l->mark_error(2, 3);
  std::vector<int32_t> got;
  for (int i = 0; i < 4; ++i) got.push_back(l->get(i)->get_error_status());
  EXPECT_EQ(got, (std::vector<int32_t>{100, 100, 2, 100}));
  l->mark_all(5);
  EXPECT_EQ(l->get(0)->get_error_status(), 5);
  EXPECT_EQ(l->get(3)->get_error_status(), 5);
}

TEST(VarBindList, OperationsKeepOrderAndOwnership) {
  PmcHolder<IPmsVarBindList> l(list_of(5));
  IPmsSmiValue* kept = integer(1);
  EXPECT_EQ(l->add(nullptr, kept), -2);  // the value stays the caller's
  kept->destroy();
  EXPECT_EQ(l->push_back(nullptr), -2);
  EXPECT_EQ(l->remove(5, nullptr), -2);
  ASSERT_EQ(l->remove(1, nullptr), 0);
  EXPECT_STREQ(l->get(1)->get_oid()->text(), "1.3.6.2");
  int32_t st = 1;
  PmcHolder<IPmsVarBindList> range(l->clone_range(1, 10, &st));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(range->count(), 3);
  EXPECT_EQ(l->clone_range(4, 1, &st), nullptr);
  EXPECT_EQ(st, -2);
  PmcHolder<IPmsVarBindList> front(l->split_front(2, &st));
  EXPECT_EQ(front->count(), 2);
  EXPECT_EQ(l->count(), 2);
  EXPECT_STREQ(l->get(0)->get_oid()->text(), "1.3.6.3");
  PmcHolder<IPmsVarBindList> copy(l->clone(&st));
  EXPECT_TRUE(copy->is_equal(l.get()));
  copy->get(0)->set_error_status(7);
  EXPECT_FALSE(copy->is_equal(l.get()));
  // A binding without a value gets NULL.
  ASSERT_EQ(l->add_front(oid("1.2"), nullptr), 0);
  EXPECT_EQ(l->get(0)->get_value()->tag(), 5);
  IPmsObjectId* o = nullptr;
  IPmsSmiValue* v = nullptr;
  l->take_first(&o, &v);
  EXPECT_STREQ(o->text(), "1.2");
  o->as_value()->destroy();
  v->destroy();
}

TEST(Pdu, ClearCopyAndTrapFields) {
  PmcHolder<IPmsPdu> p(pmc_create_pdu(nullptr));
  EXPECT_EQ(p->get_kind(), -1);
  IPmsObjectId* o = reinterpret_cast<IPmsObjectId*>(1);
  IPmsSmiValue* v = reinterpret_cast<IPmsSmiValue*>(1);
  p->take_first(&o, &v);  // no list: untouched
  EXPECT_EQ(o, reinterpret_cast<IPmsObjectId*>(1));
  p->set_bindings(pmc_create_varbind_list(nullptr));
  p->take_first(&o, &v);  // empty list: untouched
  EXPECT_EQ(v, reinterpret_cast<IPmsSmiValue*>(1));

  p->set_kind(0);
  p->set_request_id(77);
  p->set_error_status(3);
  p->add(oid("1.3.6.1.2.1.1.2.0"), nullptr);
  IPmsSmiValue* i = integer(5);
  EXPECT_EQ(p->set_enterprise(i), -2);
  i->destroy();
  IPmsSmiValue* ticks = pmc_create_value(0x43, nullptr);
  ASSERT_EQ(p->set_time_stamp(ticks), 0);
  int32_t st = 1;
  PmcHolder<IPmsPdu> copy(p->clone(&st));
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(copy->is_equal(p.get()));
  copy->set_request_id(78);
  EXPECT_FALSE(copy->is_equal(p.get()));

  p->clear();
  EXPECT_EQ(p->get_request_id(), 77);
  EXPECT_EQ(p->get_error_status(), -1);
  EXPECT_EQ(p->get_kind(), -1);
  EXPECT_EQ(p->get_bindings(), nullptr);
  EXPECT_EQ(p->get_time_stamp(), nullptr);
  EXPECT_FALSE(p->is_equal(copy.get()));
}

TEST(Targets, CommunityEqualityIgnoresAddress) {
  PmcHolder<IPmsSnmpTarget> a(pmc_create_community_target(nullptr));
  PmcHolder<IPmsSnmpTarget> b(pmc_create_community_target(nullptr));
  community(a.get())->set_community("walnut");
  EXPECT_FALSE(a->is_equal(b.get()));
  community(b.get())->set_community("walnut");
  PmcHolder<IPmcNetworkAddress> x(pmc_create_network_address());
  x->set_address("10.0.0.1", 1, 161);
  a->set_address(x.get());
  EXPECT_TRUE(a->is_equal(b.get()));
  a->clear();
  EXPECT_EQ(community(a.get())->get_community(), nullptr);

  int32_t st = 1;
  EXPECT_EQ(pmc_create_target(1, &st), nullptr);
  EXPECT_EQ(st, -2);
  PmcHolder<IPmsSnmpTarget> c(pmc_create_target(0, &st));
  EXPECT_EQ(c->get_kind(), 0);
  EXPECT_EQ(c->get_version(), -1);
  EXPECT_EQ(c->get_time_out(), -1);

  // Query codes by kind.
  PmcHolder<IPmsSnmpTarget> u(pmc_create_usm_target(nullptr));
  struct Case {
    int32_t code;
    bool community, user;
  };
  for (const Case& k : std::vector<Case>{{0, true, true}, {1, true, true}, {2, true, false}, {3, true, false},
                                         {4, false, true}, {5, false, true}, {6, false, false}}) {
    void* out = nullptr;
    EXPECT_EQ(c->query(k.code, &out) == 0, k.community) << k.code;
    EXPECT_EQ(u->query(k.code, &out) == 0, k.user) << k.code;
  }
  EXPECT_FALSE(c->is_equal(u.get()));
  EXPECT_EQ(c->copy_from(u.get()), -2);
}

TEST(Targets, UserBasedNameLimitAndCopy) {
  PmcHolder<IPmsSnmpTarget> t(pmc_create_usm_target(nullptr));
  IPmsUsmTarget* u = usm(t.get());
  ASSERT_EQ(u->set_security_name(std::string(32, 'n').c_str()), 0);
  EXPECT_EQ(u->set_security_name(std::string(33, 'x').c_str()), -2);
  EXPECT_EQ(std::string(u->get_security_name()), std::string(32, 'n'));
  u->set_security_level(2);
  u->set_auth_pass_phrase("maplesyrup");
  u->set_engine_id("\x80\x00\x1f", 3);
  t->set_version(2);
  int32_t st = 1;
  PmcHolder<IPmsSnmpTarget> copy(t->clone(&st));
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(copy->is_equal(t.get()));
  EXPECT_EQ(copy->get_version(), 2);
  EXPECT_EQ(usm(copy.get())->get_engine_id()->length(), 3u);
  usm(copy.get())->set_context_name("ctx");
  EXPECT_FALSE(copy->is_equal(t.get()));
  u->set_engine_id(nullptr, 5);
  EXPECT_EQ(u->get_engine_id()->length(), 0u);
}

TEST(Packets, CloneEqualityAndOwningLists) {
  PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
  PmcHolder<IPmsSnmpPacket> q(pmc_create_packet(nullptr));
  EXPECT_TRUE(p->is_equal(q.get()));
  IPmsPdu* pdu = pmc_create_pdu(nullptr);
  pdu->set_kind(2);
  p->set_pdu(pdu);
  IPmsSnmpTarget* t = pmc_create_community_target(nullptr);
  community(t)->set_community("public");
  p->set_target(t);
  EXPECT_FALSE(p->is_equal(q.get()));
  int32_t st = 1;
  PmcHolder<IPmsSnmpPacket> copy(p->clone(&st));
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(copy->is_equal(p.get()));
  PmcHolder<IPmsPdu> taken(copy->take_pdu());
  EXPECT_EQ(copy->get_pdu(), nullptr);

  IPmsSnmpPacketList* list = pmc_create_packet_list(&st);
  list->push_back(p.take());
  list->push_back(pmc_create_packet(nullptr));
  EXPECT_EQ(list->count(), 2);
  list->destroy();  // destroys the packets (checked by the leak checker)
  IPmsPduList* pdus = pmc_create_pdu_list(&st);
  pdus->push_back(pmc_create_pdu(nullptr));
  pdus->destroy();
}
