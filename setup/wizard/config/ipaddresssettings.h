// The IP settings a configuration page collects for the printer.
#pragma once
#include <string>

#include "platform/wintypes.h"

class CIPAddressSettings {
 public:
  int nTag = 0;          // 1 for IP settings; never sent
  int nAddressMode = 0;  // 1 dual stack, 2 IPv4, 3 IPv6
  int nIPv4Mode = 0;     // 1 DHCP, 2 fixed, 3 auto IP
  std::u16string strIPv4Address;
  std::u16string strSubnetMask;
  std::u16string strDefaultGateway;
  BOOL bIPv6Manual = FALSE;
  std::u16string strIPv6Address;
  int nIPv6Prefix = 0;
  std::u16string strIPv6Gateway;
  std::u16string strSpare;  // copied, never sent
};
