// The records the wizard exchanges with the discovery plug-in as texts.
#pragma once
#include <map>
#include <string>

#include "platform/wintypes.h"

// One printer as the wizard keeps it; texts are terminated within their fields.
struct WIZARD_TARGET {
  char16_t szModel[255];
  char16_t szReserved[255];
  char16_t szMacAddress[255];
  char16_t szMacAddressValue[255];
  char16_t szIPv4Address[255];
  char16_t szIPv4AddressValue[255];
  char16_t szIPv6Address[255];
  char16_t szIPv6AddressValue[255];
  char16_t szPortName[512];
  char16_t szUsbPortName[512];
  char16_t szNodeName[512];
  char16_t szUncName[512];
  BOOL bUseWSD;
  char16_t szExistPortName[512];
  DWORD dwDriverMask;
};

// Connection types named in requests.
enum ConnectionType {
  kConnectionUSB = 1,
  kConnectionNetwork = 2,
  kConnectionWSD = 3,
  kConnectionWPSPin = 4,
  kConnectionUSBWifiSetup = 5,
  kConnectionNetworkWSD = 6,
  kConnectionExistingPort = 7,
};

struct IS_REQUEST {
  DWORD dwKind;
  DWORD dwConnection;
  char16_t szModel[512];
  char16_t szIPv4Address[512];
  char16_t szIPv6Address[512];
  char16_t szUsbPortName[512];
};

struct ENUM_TARGET_SNMP_INFO {
  DWORD dwConnection = 0;
  char16_t szVersion[512] = {};
  std::map<std::u16string, std::u16string> options;  // name -> value, sent in name order
};

// A fax setting: its word and its code.
struct FAX_SETTING_PAIR {
  char16_t szText[512];
  int nValue;
};

struct FAX_SETTINGS {
  int nReserved;
  FAX_SETTING_PAIR country;
  FAX_SETTING_PAIR lineType;
  FAX_SETTING_PAIR tonePulse;
  FAX_SETTING_PAIR receiveMode;
  FAX_SETTING_PAIR drpdPattern;
  char16_t szHeaderName[512];
  char16_t szFaxNumber[512];
};
static_assert(sizeof(FAX_SETTING_PAIR) == 1028 && sizeof(FAX_SETTINGS) == 7192,
              "the fax record is a number, five pairs and two texts of 512 characters");

struct INSTALL_DRIVER_SETTINGS {
  int nReserved = 0;
  DWORD dwDriverMask = 0;
  std::u16string strPrinterName;
  std::u16string strCommunityName;
  std::u16string strPortName;
  DWORD dwPortType = 0;  // 1 QPU, 2 UNC, 3 LPT, 4 USB, 5 OTHER, 6 WSD
  std::u16string strShareName;
  BOOL bDefaultPrinter = FALSE;
  BOOL bManual = FALSE;
  BOOL bServerSetup = FALSE;
  int nReserved2 = 0;
  BOOL bShare = FALSE;
  BOOL bWSD = FALSE;
};

struct ACCESS_POINT {
  char16_t szSSID[255];
  int nChannel;
  int nSignal;
  DWORD dwSecurity;  // 1 open, 2 WEP, 3 WPA-PSK-AES, 4 mixed PSK, 0 any other word
};
