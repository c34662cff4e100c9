// The request parsers of the protocol object: each reads one request
// document into a record or a code and starts from nothing. Words compare
// without case; a text that does not load answers FALSE.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "config/trace_log.h"
#include "device/records.h"
#include "documents/settings_requests.h"
#include "platform/wintypes.h"

namespace probe {

// The SNMP version and options of the latest search request.
struct SearchRequestOptions {
  WCHAR Version[512] = {};
  std::map<std::u16string, std::u16string> Options;
};

// The question of an Is request.
struct IsRequest {
  int32_t question;
  int32_t connection;
  WCHAR modelName[512];
  WCHAR ipv4Address[512];
  WCHAR ipv6Address[512];
  WCHAR usbPortName[512];
};

class CParamDeserializer {
 public:
  // The folder InitializeEx named, where the traced parsers' log settings
  // are read.
  void SetFolder(const std::u16string& folder) { folder_ = folder; }
  const std::u16string& Folder() const { return folder_; }
  // The log the traced parsers write to (none: they write nothing).
  void SetTraceLog(const CTraceLog* log) { log_ = log; }

  BOOL XMLEnumTarget(std::u16string request, int32_t& connection) const;
  BOOL XMLEnumTargetCommunityName(std::u16string request, std::u16string& subnet,
                                  SearchRequestOptions& options) const;
  BOOL XMLSetTarget(std::u16string request, TargetInfo& info) const;
  BOOL XMLIs(std::u16string request, IsRequest& is) const;
  BOOL XMLGet(std::u16string request, int32_t& code) const;
  BOOL XMLEnum(std::u16string request, int32_t& code) const;
  BOOL XMLSet(std::u16string request, int32_t& code) const;
  BOOL XMLAction(std::u16string request, int32_t& code) const;

  // The settings and installation requests; only the fax parser clears its
  // record, the others write the fields they read.
  BOOL XMLSetIPAddressSettings(std::u16string request, IPAddressSettingsRequest& out) const;
  BOOL XMLSetWirelessNetworkSettings(std::u16string request, WirelessSettingsRequest& out) const;
  BOOL XMLStartWirelessNetworkConnectionTest(std::u16string request, WirelessSettingsRequest& out) const;
  BOOL XMLSetFaxSettings(std::u16string request, FaxSettingsRequest& out) const;
  BOOL XMLSetPanelLanguage(std::u16string request, uint16_t& langId) const;
  BOOL XMLSetInstallationLanguage(std::u16string request, uint16_t& langId) const;
  BOOL XMLActionInstallPrinterDriver(std::u16string request, InstallInfo& out) const;
  BOOL XMLActionInstallSoftware(std::u16string request, SoftwareRequest& out) const;
  BOOL XMLActionUpdateSoftware(std::u16string request, SoftwareRequest& out) const;

 private:
  std::u16string folder_;
  const CTraceLog* log_ = nullptr;
};

}  // namespace probe
