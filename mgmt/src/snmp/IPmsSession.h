// The operations every SNMP session offers; the answer replaces the
// content of the caller's request PDU.
#pragma once
#include <cstdint>

#include "snmp/CPmsSnmpPacket.h"

class IPmsSession {
 public:
  virtual void release() = 0;
  virtual int32_t send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) = 0;
  virtual int32_t send_sync(IPmsSnmpPacket* packet) = 0;
  virtual int32_t send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) = 0;
  virtual int32_t send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) = 0;

 protected:
  virtual ~IPmsSession() = default;
};
