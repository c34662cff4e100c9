// Local tables through IP Helper's four table functions (all required).
#pragma once
#include "net/CPmcLocalTables.h"
#include "platform/iphlpapi.h"

class CPmcIpHelpBackend final : public IPmcTableBackend {
 public:
  explicit CPmcIpHelpBackend(PmcProcSource source) : source_(source) {}
  int32_t load() override;
  int32_t route_table(PmcRouteTable* out) override;
  int32_t interface_count(uint32_t* out) override;
  int32_t interface_table(PmcInterfaceTable* out) override;
  int32_t address_table(PmcAddressTable* out) override;

 private:
  PmcProcSource source_;
  bool loaded_ = false;
  PFN_GetIpForwardTable forward_ = nullptr;
  PFN_GetNumberOfInterfaces count_ = nullptr;
  PFN_GetIfTable if_table_ = nullptr;
  PFN_GetIpAddrTable addr_table_ = nullptr;
};
