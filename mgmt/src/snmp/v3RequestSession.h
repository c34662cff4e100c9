// SNMPv3 exchanges through Net-SNMP. One process-wide lock keeps threads
// from sharing Net-SNMP's state; each exchange removes the user and keys it
// made, so nothing is cached between calls.
#pragma once
#include "snmp/IPmsSession.h"

class v3RequestSession final : public IPmsSession {
 public:
  v3RequestSession() = default;
  v3RequestSession(const v3RequestSession&) = delete;
  v3RequestSession& operator=(const v3RequestSession&) = delete;

  void release() override { delete this; }
  int32_t send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  int32_t send_sync(IPmsSnmpPacket* packet) override;
  // Engine-ID probe to the target's address, then the request to each
  // address that answered; devices that refuse the user are left out.
  int32_t send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) override;
  int32_t send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) override;

 private:
  ~v3RequestSession() override = default;
  // One exchange; the caller holds the Net-SNMP lock.
  int32_t send_sync_internal(IPmsPdu* pdu, IPmsSnmpTarget* target);
};

v3RequestSession* pmc_create_v3_request_session(int32_t* status);
