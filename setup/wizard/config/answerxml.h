// Reading the discovery plug-in's answer texts into the wizard's records.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "config/pluginrecords.h"
#include "platform/winnls.h"

// More items than any answer lists; a count above it, or above the items the
// answer holds, is refused before anything is allocated.
constexpr int kMaxAnswerItems = 4096;

// The array the list parsers hand out, with its count.
struct CodeArray {
  std::unique_ptr<int[]> codes;
  int count = 0;
};

BOOL ParseDeviceXml(std::u16string xml, WIZARD_TARGET& target);
BOOL ParsePanelLanguageListXml(std::u16string xml, std::vector<LANGID>& languages);
BOOL ParseWirelessProtocolListXml(std::u16string xml, CodeArray& out);
BOOL ParseIPModeListXml(std::u16string xml, CodeArray& out);
BOOL ParseIPv4ModeListXml(std::u16string xml, CodeArray& out);
BOOL ParseFaxCountryListXml(std::u16string xml, CodeArray& out);
BOOL ParseFaxLineTypeListXml(std::u16string xml, CodeArray& out);
BOOL ParseFaxTonePulseListXml(std::u16string xml, CodeArray& out);
BOOL ParseWirelessConnectTestResultXml(std::u16string xml, CodeArray& out);
BOOL ParseStringListXml(std::u16string xml, std::vector<std::u16string>& items);
BOOL ParseCurrentFaxSettingsXml(std::u16string xml, FAX_SETTINGS& settings);
BOOL ParseAccessPointXml(std::u16string xml, ACCESS_POINT& point);

// Copies a text into a record field, cut to the field's width less one and
// never between the two halves of a surrogate pair.
void CopyToField(char16_t* field, size_t width, std::u16string_view text);
