// The documents the plug-in answers with, written from fixed templates as
// UTF-16 text. Every writer empties its output first; on FALSE it stays
// empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device/records.h"
#include "platform/wintypes.h"

namespace probe {

// Escapes the five XML characters ('&' first, so its entities are not
// escaped again) and writes every character XML 1.0 does not allow (controls
// other than tab, CR and LF; lone surrogates; U+FFFE, U+FFFF) as U+FFFD, so
// a device's model text or an SSID can never make an answer unreadable.
std::u16string EscapeXmlText(const std::u16string& text);

// The name of a panel language, or null when the table has none.
const char16_t* PanelLanguageName(uint16_t langId);

BOOL BuildDeviceXml(const TargetInfo& info, std::u16string& out);
BOOL BuildPanelLanguageListXml(const std::vector<uint16_t>& langIds, std::u16string& out);
BOOL BuildWirelessProtocolListXml(const int32_t* codes, size_t count, std::u16string& out);
BOOL BuildIPModeListXml(const int32_t (&codes)[3], std::u16string& out);
BOOL BuildIPv4ModeListXml(const int32_t (&codes)[3], std::u16string& out);
BOOL BuildFaxCountryListXml(const std::vector<int32_t>& codes, std::u16string& out);
BOOL BuildFaxLineTypeListXml(const std::vector<int32_t>& codes, std::u16string& out);
BOOL BuildFaxTonePulseListXml(const std::vector<int32_t>& codes, std::u16string& out);
BOOL BuildFaxReceiveModeListXml(const std::vector<int32_t>& codes, std::u16string& out);
BOOL BuildFaxDRPDPatternListXml(const std::vector<int32_t>& codes, std::u16string& out);
BOOL BuildCurrentFaxSettingsXml(const FaxSettings& settings, std::u16string& out);
BOOL BuildResultXml(int32_t status, std::u16string& out);
BOOL BuildInfoXml(const std::vector<std::u16string>& texts, std::u16string& out);
BOOL BuildAccessPointXml(const AccessPointInfo& ap, std::u16string& out);

}  // namespace probe
