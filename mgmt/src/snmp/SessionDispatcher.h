// Picks the session that serves a target and passes the call on.
#pragma once
#include <mutex>

#include "snmp/RequestSession.h"

class SessionDispatcher final : public IPmsSession {
 public:
  SessionDispatcher() = default;
  SessionDispatcher(const SessionDispatcher&) = delete;
  SessionDispatcher& operator=(const SessionDispatcher&) = delete;

  void release() override { delete this; }
  void destroy() { release(); }
  int32_t send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  int32_t send_sync(IPmsSnmpPacket* packet) override;
  int32_t send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) override;
  int32_t send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) override;

  // The session for a target's kind and version; it stays the dispatcher's.
  int32_t get_session(const IPmsSnmpTarget* target, IPmsSession** out);

 private:
  ~SessionDispatcher();

  RequestSession* community_ = nullptr;
  IPmsSession* user_based_ = nullptr;
  std::mutex lock_;
};

SessionDispatcher* pmc_create_session_dispatcher(int32_t* status);
