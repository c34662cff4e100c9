// One broadcast or multicast request answered by many devices.
#pragma once
#include "snmp/CPmcSnmpRequest.h"
#include "snmp/CPmsSnmpPacket.h"

class CPmcFindDeviceSnmp final : public CPmcSnmpRequest {
 public:
  void destroy() { delete this; }
  int32_t add_oid_string(const char* text) { return add_oid(text, true); }
  int32_t send_broad_cast(IPmsSnmpPacketList** out);

 private:
  ~CPmcFindDeviceSnmp() override = default;
};

CPmcFindDeviceSnmp* pmc_create_find_device_snmp(int32_t* status);
