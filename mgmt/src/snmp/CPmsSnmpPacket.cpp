#include "snmp/CPmsSnmpPacket.h"

#include <new>

#include "util/PmcStatus.h"

CPmsSnmpPacket::~CPmsSnmpPacket() {
  if (pdu_) pdu_->destroy();
  if (target_) target_->destroy();
}

IPmsSnmpPacket* CPmsSnmpPacket::clone(int32_t* status) const {
  auto* copy = new (std::nothrow) CPmsSnmpPacket;
  if (!copy) {
    pmc::put_status(status, pmc::kNoMemory);
    return nullptr;
  }
  int32_t st = 0;
  if (target_ && !(copy->target_ = target_->clone(&st))) {
    copy->destroy();
    pmc::put_status(status, st ? st : pmc::kNoMemory);
    return nullptr;
  }
  if (pdu_ && !(copy->pdu_ = pdu_->clone(&st))) {
    copy->destroy();
    pmc::put_status(status, st ? st : pmc::kNoMemory);
    return nullptr;
  }
  pmc::put_status(status, 0);
  return copy;
}

bool CPmsSnmpPacket::is_equal(const IPmsSnmpPacket* other) const {
  if (!other) return false;
  const IPmsPdu* p = other->get_pdu();
  const IPmsSnmpTarget* t = other->get_target();
  bool pdus = pdu_ ? pdu_->is_equal(p) : p == nullptr;
  bool targets = target_ ? target_->is_equal(t) : t == nullptr;
  return pdus && targets;
}

void CPmsSnmpPacket::set_target(IPmsSnmpTarget* target) {
  if (target_ && target_ != target) target_->destroy();
  target_ = target;
}

void CPmsSnmpPacket::set_pdu(IPmsPdu* pdu) {
  if (pdu_ && pdu_ != pdu) pdu_->destroy();
  pdu_ = pdu;
}

IPmsSnmpTarget* CPmsSnmpPacket::take_target() {
  IPmsSnmpTarget* t = target_;
  target_ = nullptr;
  return t;
}

IPmsPdu* CPmsSnmpPacket::take_pdu() {
  IPmsPdu* p = pdu_;
  pdu_ = nullptr;
  return p;
}

IPmsSnmpPacket* pmc_create_packet(int32_t* status) {
  auto* p = new (std::nothrow) CPmsSnmpPacket;
  pmc::put_status(status, p ? 0 : pmc::kNoMemory);
  return p;
}

IPmsSnmpPacketList* pmc_create_packet_list(int32_t* status) {
  auto* l = new (std::nothrow) CPmcList<IPmsSnmpPacket, PmcOwningPolicy<IPmsSnmpPacket>>;
  pmc::put_status(status, l ? 0 : pmc::kNoMemory);
  return l;
}

IPmsPduList* pmc_create_pdu_list(int32_t* status) {
  auto* l = new (std::nothrow) CPmcList<IPmsPdu, PmcOwningPolicy<IPmsPdu>>;
  pmc::put_status(status, l ? 0 : pmc::kNoMemory);
  return l;
}
