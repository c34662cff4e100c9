// The records the settings and installation requests are read into.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "device/records.h"

namespace probe {

struct IPAddressSettingsRequest {
  int32_t title = 0;
  int32_t ipMode = 0;    // 1 dual stack, 2 IPv4, 3 IPv6
  int32_t ipv4Mode = 0;  // 1 DHCP, 2 fixed, 3 automatic link-local
  std::u16string ipv4Address, subnetMask, defaultGateway;
  int32_t ipv6Manual = 0;
  std::u16string ipv6Address;
  int32_t ipv6Prefix = 0;
  std::u16string ipv6Gateway;
};

struct WirelessSettingsRequest {
  int32_t title = 0;  // 2 settings, 4 connection test
  std::u16string ssid;
  int32_t networkType = 0;  // 0 infrastructure, 1 ad hoc
  int32_t encryption = 0;   // 1 open, 2 WEP, 3 WPA-PSK-AES, 4 mixed
  int32_t wepKeyIndex = 0;
  std::u16string wepKey, passPhrase;
  IPAddressSettingsRequest ip;
  WirelessSettingsRequest() = default;
  WirelessSettingsRequest(const WirelessSettingsRequest&) = default;
  WirelessSettingsRequest& operator=(const WirelessSettingsRequest&) = default;
  // The key and pass phrase do not outlive the record in memory.
  ~WirelessSettingsRequest() {
    std::fill(wepKey.begin(), wepKey.end(), u'\0');
    std::fill(passPhrase.begin(), passPhrase.end(), u'\0');
  }
};

struct FaxSettingsRequest {
  int32_t title;
  FaxSettings settings;
};

struct InstallInfo {
  int32_t action = 0;
  uint32_t driverTypes = 0;
  std::u16string printerName, portName;
  int32_t portType = 0;  // 0 Default, 1 QPU, 2 UNC, 3 LPT, 4 USB, 5 WSD, 6 OTHER
  std::u16string shareName, roCommunityName;
  int32_t DefaultPrinter = 0;
  int32_t manualSetup = 0, serverSetup = 0;
  int32_t duplexMode = 0;  // 0 not given, 1 simplex, 2 duplex
  int32_t share = 0, wsd = 0;
};

struct SoftwareRequest {
  std::u16string path;
  int32_t id = 0;
};

}  // namespace probe
