// The wizard's request texts to the discovery plug-in: UTF-16 XML on one line,
// indented four blanks per level as the plug-in's reader expects.
#pragma once
#include <string>
#include <string_view>

#include "config/ipaddresssettings.h"
#include "config/pluginrecords.h"
#include "config/wirelesscheckinfo.h"
#include "config/wirelessnetworksettings.h"
#include "platform/winnls.h"

std::u16string EscapeXmlText(std::u16string_view text);

// A request of a title alone ("Model List", "PDL List", ...).
std::u16string BuildTitleOnlyXml(std::u16string_view title);

BOOL BuildEnumTargetXml(std::u16string& xml, std::u16string subnet, DWORD connection);
BOOL BuildEnumTargetCommunityNameXml(std::u16string& xml, std::u16string subnet, ENUM_TARGET_SNMP_INFO info);
BOOL BuildDeviceXml(std::u16string& xml, WIZARD_TARGET target);
BOOL BuildIsRequestXml(std::u16string& xml, IS_REQUEST request);
BOOL BuildSetIPAddressSettingsXml(std::u16string& xml, CIPAddressSettings settings);
BOOL BuildSetWirelessNetworkSettingsXml(std::u16string& xml, CWirelessNetworkSettings settings);
BOOL BuildSetWirelessNetworkProfileXml(std::u16string& xml, std::u16string ssid);
BOOL BuildStartWirelessConnectionTestXml(std::u16string& xml, CWirelessCheckInfo info);
BOOL BuildSetFaxSettingsXml(std::u16string& xml, FAX_SETTINGS settings);
// An id outside the panel table is sent as English: the wizard only runs in
// English or Japanese.
BOOL BuildInstallationLanguageXml(std::u16string& xml, LANGID language);
BOOL BuildInstallPrinterDriverXml(std::u16string& xml, INSTALL_DRIVER_SETTINGS settings);
BOOL BuildInstallSoftwareXml(std::u16string& xml, std::u16string path);

// The words of the driver kinds set in the mask, joined by "|".
std::u16string DriverTypeList(DWORD mask);
// The request's text of a connection type; empty outside 1 to 7.
std::u16string ConnectionTypeText(DWORD connection);
