#include "snmp/CPmcFindDeviceSnmp.h"

#include <new>

#include "snmp/SessionDispatcher.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

int32_t CPmcFindDeviceSnmp::send_broad_cast(IPmsSnmpPacketList** out) {
  if (!out) return pmc::kBadArgument;
  if (!pdu_ || !active_target()) return pmc::kNoCurrent;
  pdu_->set_kind(0);
  int32_t status = 0;
  PmcHolder<SessionDispatcher> dispatcher(pmc_create_session_dispatcher(&status));
  if (!dispatcher.get()) return status;
  return dispatcher->send_broad_cast_sync(pdu_, active_target(), out);
}

CPmcFindDeviceSnmp* pmc_create_find_device_snmp(int32_t* status) {
  auto* f = new (std::nothrow) CPmcFindDeviceSnmp;
  pmc::put_status(status, f ? 0 : pmc::kNoMemory);
  return f;
}
