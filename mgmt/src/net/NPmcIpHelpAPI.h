// The IP Helper library bound at run time by name; missing entries stay null
// and the features that need them say so.
#pragma once
#include <cstdint>

#include "net/NPmcSocketAPI.h"
#include "platform/iphlpapi.h"

struct NPmcIpHelpAPI {
  PFN_GetBestInterfaceEx GetBestInterfaceEx = nullptr;
  PFN_GetAdaptersInfo GetAdaptersInfo = nullptr;
  PFN_GetAdaptersAddresses GetAdaptersAddresses = nullptr;

  // Always 0: a missing entry is logged and left null.
  int32_t set_api(PmcProcSource source);
};

NPmcIpHelpAPI& pmc_iphelp_api();
int32_t pmc_iphelp_load();
