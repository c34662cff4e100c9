#include "snmp/SessionDispatcher.h"

#include <new>

#include "log/CPmcLogManager.h"
#include "snmp/v3RequestSession.h"
#include "util/PmcStatus.h"

SessionDispatcher::~SessionDispatcher() {
  if (community_) community_->release();
  if (user_based_) user_based_->release();
}

int32_t SessionDispatcher::get_session(const IPmsSnmpTarget* target, IPmsSession** out) {
  if (!target || !out) return pmc::kBadArgument;
  int32_t kind = target->get_kind(), version = target->get_version();
  if (kind == 0 && (version == 0 || version == 1)) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!community_) {
      community_ = pmc_create_request_session(nullptr);
      if (!community_) return pmc::kNoMemory;
    }
    *out = community_;
    return 0;
  }
  if (kind == 1 && version == 2) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!user_based_) {
      user_based_ = pmc_create_v3_request_session(nullptr);
      if (!user_based_) return pmc::kNoMemory;
    }
    *out = user_based_;
    return 0;
  }
  return pmc::kBadArgument;
}

int32_t SessionDispatcher::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  IPmsSession* session = nullptr;
  int32_t status = get_session(target, &session);
  return status != 0 ? status : session->send_sync(pdu, target);
}

int32_t SessionDispatcher::send_sync(IPmsSnmpPacket* packet) {
  if (!packet) return pmc::kBadArgument;
  IPmsSession* session = nullptr;
  int32_t status = get_session(packet->get_target(), &session);
  return status != 0 ? status : session->send_sync(packet);
}

int32_t SessionDispatcher::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) {
  if (!packet) return pmc::kBadArgument;
  IPmsSession* session = nullptr;
  int32_t status = get_session(packet->get_target(), &session);
  return status != 0 ? status : session->send_broad_cast_sync(packet, out);
}

int32_t SessionDispatcher::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) {
  PmcTraceScope trace("SessionDispatcher::send_broad_cast_sync", "snmp");
  IPmsSession* session = nullptr;
  int32_t status = get_session(target, &session);
  return status != 0 ? status : session->send_broad_cast_sync(pdu, target, out);
}

SessionDispatcher* pmc_create_session_dispatcher(int32_t* status) {
  auto* d = new (std::nothrow) SessionDispatcher;
  pmc::put_status(status, d ? 0 : pmc::kNoMemory);
  return d;
}
