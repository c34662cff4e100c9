// The operations every SNMP session offers; the answer replaces the
// content of the caller's request PDU.
#pragma once
#include <cstdint>

#include "snmp/CPmsSnmpPacket.h"
#include "util/PmcStatus.h"

class IPmsSession {
 public:
  virtual void release() = 0;
  virtual int32_t send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) = 0;
  virtual int32_t send_sync(IPmsSnmpPacket* packet) = 0;
  virtual int32_t send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) = 0;
  virtual int32_t send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) = 0;

 protected:
  virtual ~IPmsSession() = default;
  // The packet's PDU sent to its target; the packet holds both again afterwards.
  int32_t send_packet_sync(IPmsSnmpPacket* packet) {
    if (!packet) return pmc::kBadArgument;
    IPmsPdu* pdu = packet->take_pdu();
    IPmsSnmpTarget* target = packet->take_target();
    int32_t status = send_sync(pdu, target);
    packet->set_pdu(pdu);
    packet->set_target(target);
    return status;
  }
};
