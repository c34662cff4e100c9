// The Set requests: IP, wireless and fax settings stored in the selected
// device for "Send Settings", the panel language, the wireless test's
// status clear and the installation language.
#include <cstring>

#include "device/pre_wireless.h"
#include "protocol/communication.h"
#include "search/usb_search.h"
#include "search/wcn_setup.h"

namespace probe {

uint32_t CCommunicationIml::DottedAddressValue(const std::u16string& text) {
  uint32_t value = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != u'.') return 0;
      ++at;
    }
    const size_t start = at;
    uint32_t number = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && at - start < 4) {
      number = number * 10 + static_cast<uint32_t>(text[at] - u'0');
      ++at;
    }
    if (at == start || number > 255) return 0;
    value = value << 8 | number;
  }
  // What follows the fourth number is not looked at.
  return value;
}

BOOL CCommunicationIml::ClearPreWLParamsStatus() {
  const DeviceEntry* device = SelectedDevice();
  if (!device) return FALSE;
  CPreWirelessSetup setup;
  uint8_t status = 0;
  // A failed exchange leaves the printer as it was: nothing to report.
  if (setup.ClearPreWirelessStatus(device->usbDevicePath, &status) != 0) return TRUE;
  return status == 0 ? TRUE : FALSE;
}

BOOL CCommunicationIml::Set(const WCHAR* request) {
  trace(u"Set()");
  if (!request) return FALSE;
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  const std::u16string text(request);
  int32_t code = 0;
  if (!parser.XMLSet(text, code)) return FALSE;
  DeviceEntry* device = selected_ < found_.size() ? &found_[selected_] : nullptr;
  const int32_t netType = settings_ ? settings_->netType : 2;

  const auto ipStore = [&](const IPAddressSettingsRequest& r) -> BOOL {
    if (!device) return FALSE;
    IpSettings& ip = device->ip;
    ip.stackMode = r.ipMode;
    ip.ipv4Mode = r.ipv4Mode;
    ip.ipv4Address = DottedAddressValue(r.ipv4Address);
    ip.subnetMask = DottedAddressValue(r.subnetMask);
    ip.gateway = DottedAddressValue(r.defaultGateway);
    ip.ipv6Manual = r.ipv6Manual;
    ip.ipv6Address = r.ipv6Address;
    ip.ipv6PrefixLength = static_cast<uint32_t>(r.ipv6Prefix);
    ip.ipv6Gateway = r.ipv6Gateway;
    return DetectNetworkKind(found_, netType) ? TRUE : FALSE;
  };
  const auto wirelessStore = [&](const WirelessSettingsRequest& r) -> BOOL {
    if (!device) return FALSE;
    WirelessSettings& w = device->wireless;
    w.ssid = r.ssid;
    w.networkType = r.networkType;
    w.encryption = r.encryption;
    w.wepKeyIndex = r.wepKeyIndex;
    w.wepKey = r.wepKey;
    w.passPhrase = r.passPhrase;
    return TRUE;
  };

  switch (code) {
    case 1: {
      IPAddressSettingsRequest r;
      if (!parser.XMLSetIPAddressSettings(text, r)) return FALSE;
      device_.sendFlags |= kSendTcpip;
      return ipStore(r);
    }
    case 2: {
      WirelessSettingsRequest r;
      if (!parser.XMLSetWirelessNetworkSettings(text, r)) return FALSE;
      device_.sendFlags |= kSendWireless;
      // Both stores run whatever the first gives.
      const BOOL wireless = wirelessStore(r);
      const BOOL ip = ipStore(r.ip);
      return wireless && ip ? TRUE : FALSE;
    }
    case 3:
      // The profile goes to the printer of the last WPS search, with its PIN.
      return wcn::ConfigureWcnDevice() == 0 ? TRUE : FALSE;
    case 4: {
      WirelessSettingsRequest r;
      if (!parser.XMLStartWirelessNetworkConnectionTest(text, r)) return FALSE;
      return wirelessStore(r);
    }
    case 5:
      return ClearPreWLParamsStatus();
    case 6: {
      FaxSettingsRequest r;
      std::memset(&r, 0, sizeof r);
      if (!parser.XMLSetFaxSettings(text, r)) return FALSE;
      device_.sendFlags |= kSendFax;
      if (!device) return FALSE;
      const int32_t valid = device->fax.faxFunction;
      device->fax = r.settings;
      device->fax.faxFunction = valid;
      return TRUE;
    }
    case 7: {
      uint16_t id = 0;
      if (!parser.XMLSetPanelLanguage(text, id)) return FALSE;
      if (!device) return FALSE;
      device->languageId = id;
      return TRUE;
    }
    case 8: {
      uint16_t id = 0;
      if (!parser.XMLSetInstallationLanguage(text, id)) return FALSE;
      language_ = id;
      GetDrvINIFile();
      if (printer_) printer_->LoadModelFile(drvIniPath_, settings_ ? settings_->manufacturer : std::u16string());
      installationLanguage_ = 1;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace probe
