// Records that the plug-in's protocol side and its device side hand to each
// other. Fixed layouts that cross a file or a library boundary keep their
// sizes (asserted); records that live only inside the plug-in own their texts.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace probe {

// Fax settings of one printer: codes and the printer's keyword for each.
struct FaxSettings {
  int32_t faxFunction;  // 1 on, 0 off
  WCHAR countryName[512];
  int32_t countryCode;  // GEOID
  WCHAR lineTypeName[512];
  int32_t lineTypeCode;
  WCHAR dialTypeName[512];
  int32_t dialTypeCode;
  WCHAR receiveModeName[512];
  int32_t receiveModeCode;
  WCHAR drpdPatternName[512];
  int32_t drpdPatternCode;
  WCHAR headerName[512];
  WCHAR g3Id[512];  // own fax number
};
static_assert(sizeof(FaxSettings) == 7192, "FaxSettings is 7192 bytes");

// IP settings staged for a printer. Stack mode: 1 dual, 2 IPv4, 3 IPv6;
// IPv4 mode: 1 DHCP, 2 manual, 3 automatic. Addresses are numbers whose
// most significant byte is the first number of the dotted form.
struct IpSettings {
  int32_t stackMode = 2;
  int32_t ipv4Mode = 1;
  uint32_t ipv4Address = 0;
  uint32_t subnetMask = 0xFF000000u;
  uint32_t gateway = 0;
  int32_t ipv6Manual = 0;
  std::u16string ipv6Address;
  uint32_t ipv6PrefixLength = 64;
  std::u16string ipv6Gateway;
};

// Wireless settings staged for a printer. Network type: 0 infrastructure,
// 1 ad hoc; encryption: 1 open, 2 WEP, 3 WPA-PSK-AES, 4 mixed.
// The key and pass phrase never reach the trace log.
struct WirelessSettings {
  std::u16string ssid;
  int32_t networkType = 0;
  int32_t encryption = 0;
  int32_t wepKeyIndex = 0;
  std::u16string wepKey;
  std::u16string passPhrase;
};

// One found printer with the settings staged for it.
struct DeviceEntry {
  int32_t selected = 0;
  int32_t connection = -1;  // 1 USB, 2 network
  int32_t networkKind = -1;  // 0 wired, 1 wireless
  std::u16string macAddress;  // twelve hexadecimal digits
  int32_t useIpv6 = 0;  // 16-bit value: 1 when the IPv6 address is in use
  std::u16string ipv4Address;
  std::u16string ipv6Address;
  std::u16string usbDevicePath;
  int32_t usbPort = 0;
  std::u16string modelName;
  std::u16string modelListName;
  std::u16string wsdNodeName;
  int32_t found = 1;
  WirelessSettings wireless;
  IpSettings ip;
  FaxSettings fax{};
  int32_t languageId = 1033;
  int32_t snmpVersion = 0;  // 0 community-based, 2 SNMPv3
  std::string community;
  int32_t wsd = 0;
};

// One printer as a device document reports it.
struct TargetInfo {
  WCHAR modelName[255];
  WCHAR macText[255];
  WCHAR macValue[255];
  WCHAR ipv4Text[255];
  WCHAR ipv4Value[255];
  WCHAR ipv6Text[255];
  WCHAR ipv6Value[255];
  WCHAR portName[512];
  WCHAR usbPortName[512];
  WCHAR nodeName[512];
  WCHAR uncName[512];
  int32_t usingWsd;
  WCHAR existPortName[512];
};
static_assert(sizeof(TargetInfo) == 7 * 255 * 2 + 4 * 512 * 2 + 2 + 4 + 512 * 2,
              "TargetInfo keeps its arrays back to back");

// The device context's IP record: ten integers, a text, two integers, a
// text, an integer. The eighth integer is the log-only switch of sending.
struct DeviceIpRecord {
  int32_t values[10] = {0, 0, -1, 0, 1, -1, 0, 0, 0, 0};
  std::u16string text1;
  int32_t values2[2] = {0, 0};
  std::u16string text2;
  int32_t last = 0;
  bool logOnly() const { return values[7] == 1; }
};

// One record of the WSD helper's result file.
struct WsdDataRecord {
  WCHAR deviceName[260];
  WCHAR deviceId[260];
  WCHAR address[260];
  WCHAR macAddress[260];
  uint32_t extra;
};
static_assert(sizeof(WsdDataRecord) == 2084, "WsdDataRecord is 2084 bytes");

// One answer of the plug-in's own network search.
struct NetSearchHit {
  char spare[1024];
  char address[256];
  char macAddress[256];  // twelve upper-case hexadecimal digits or empty
  char sysObjectId[256];
  int32_t protocol;  // 1 IPv4 search, 2 IPv6 search
};
static_assert(sizeof(NetSearchHit) == 1796, "NetSearchHit is 1796 bytes");

// One answer of an SNMP discovery: the address and the value (dotted text
// of an object identifier, or the raw bytes of an octet string).
struct SnmpAnswer {
  char address[256];
  char value[256];
  uint32_t valueLength;
};

// A device found by the network search, before it becomes a DeviceEntry.
struct FoundNetworkDevice {
  std::string address;
  std::string macAddress;
  std::string sysObjectId;
  std::string name;
  int32_t protocol = 1;  // 1 IPv4, 5 IPv6
  int32_t snmpVersion = 0;
  std::string community;
  uint32_t flags = 0;
};

// One access point seen by the printer. Security: 1 open, 2 WEP,
// 3 WPA-PSK-AES, 4 mixed.
struct AccessPointInfo {
  WCHAR ssid[256];
  int32_t channel;
  int32_t signal;
  int32_t security;
};

// Reply lines of a printer split at "=", in reply order.
using ReplySection = std::vector<std::pair<std::u16string, std::u16string>>;

// A batch of PJL commands, each with the reply lines that answered it
// (empty while queued).
struct PjlBatchEntry {
  std::u16string command;
  std::vector<std::u16string> replies;
};
using PjlCommandBatch = std::vector<PjlBatchEntry>;

}  // namespace probe
