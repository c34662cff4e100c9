// Wireless settings together with the address settings the printer takes with them.
#pragma once
#include "config/ipaddresssettings.h"
#include "config/wirelesscheckinfo.h"

class CWirelessNetworkSettings : public CWirelessCheckInfo {
 public:
  CIPAddressSettings ipSettings;
};
