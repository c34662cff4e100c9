// The yes/no questions: the printer's wireless LAN option (asked over the
// network or USB), the panel's WPS button and WLAN icon by model, the
// connection test, the restart state and the installed older drivers.
#include <cstdio>
#include <cstring>

#include "config/text_util.h"
#include "device/net_connect.h"
#include "device/usb_connect_ex.h"
#include "device/wireless_setup.h"
#include "protocol/communication.h"
#include "search/network_search.h"

namespace probe {

namespace {

std::u16string usbPortText(int32_t port) {
  char text[32];
  std::snprintf(text, sizeof text, "USB%03ld", static_cast<long>(port));
  return std::u16string(text, text + std::strlen(text));
}

std::unique_ptr<INetConnection> netConnection(const CTraceLog* log) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  return env.connection ? env.connection() : std::make_unique<CNetConnect>(log);
}

std::unique_ptr<IUsbConnection> usbConnection(const CTraceLog* log) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  return env.usb ? env.usb() : std::make_unique<CUSBConnectEx>(log);
}

}  // namespace

BOOL CCommunicationIml::wlanOption(const IsRequest& request) {
  const std::u16string ipv4 = FieldText(request.ipv4Address, 512), ipv6 = FieldText(request.ipv6Address, 512),
                       usbPort = FieldText(request.usbPortName, 512);
  int32_t result = 0;
  if (!ipv4.empty() || !ipv6.empty() || !usbPort.empty()) {
    for (const DeviceEntry& e : found_) {
      if (connectionKind_ == 2) {
        const std::u16string* address = !e.ipv4Address.empty() && e.ipv4Address == ipv4   ? &e.ipv4Address
                                        : !e.ipv6Address.empty() && e.ipv6Address == ipv6 ? &e.ipv6Address
                                                                                          : nullptr;
        if (address) result = IsWirelessCapableNetwork(*netConnection(&log_), *address) ? 1 : 0;
      } else if (e.usbPort != 0 && usbPortText(e.usbPort) == usbPort && !e.usbDevicePath.empty()) {
        result = IsWirelessCapableUsb(*usbConnection(&log_), e.usbDevicePath) ? 1 : 0;
      }
    }
  }
  const DeviceEntry* selected = SelectedDevice();
  if (!selected) return result ? TRUE : FALSE;
  if (support_.checkWlStick == 0) return TRUE;
  if (result == 0) return FALSE;
  // Every entry of the chosen printer is marked: settings go to all of them.
  const std::u16string address =
      connectionKind_ == 2 ? (selected->ipv4Address.empty() ? selected->ipv6Address : selected->ipv4Address)
                           : std::u16string();
  const std::u16string path = connectionKind_ == 2 ? std::u16string() : selected->usbDevicePath;
  for (DeviceEntry& e : found_) {
    e.selected = 0;
    if ((!address.empty() && (address == e.ipv4Address || address == e.ipv6Address)) ||
        (!path.empty() && path == e.usbDevicePath))
      e.selected = 1;
  }
  return TRUE;
}

BOOL CCommunicationIml::Is(const WCHAR* request) {
  static const char16_t kName[] = u"CCommunicationIml::Is";
  trace(u"%s start", kName);
  if (!request) return FALSE;
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  IsRequest is;
  if (!parser.XMLIs(std::u16string(request), is)) return FALSE;
  // The panel questions: the switch when the model is one of the settings'.
  const auto modelSwitch = [&](int32_t value) -> BOOL {
    if (!settings_ || settings_->modelNames.empty()) return FALSE;
    const std::u16string asked = FieldText(is.modelName, 512);
    for (const std::u16string& model : settings_->modelNames)
      if (EqualsNoCase(Trimmed(settings_->manufacturer + u" " + model), asked)) return value ? TRUE : FALSE;
    return FALSE;
  };
  switch (is.question) {
    case 1: return wlanOption(is);
    case 2: return modelSwitch(support_.checkWpsPbc);
    case 3: return modelSwitch(support_.checkWlanIcon);
    case 4: return connectionKind_ == 5 && (support_.connectTestModes & 1) ? TRUE : FALSE;
    case 6: return restart_ != 0 ? TRUE : FALSE;
    case 7: return update_ ? update_->IsPrinterDriverInstalled(drvIniPath_, FieldText(is.modelName, 512)) : FALSE;
    case 8: return update_ && update_->IsScannerDriverInstalled(drvIniPath_) ? TRUE : FALSE;
    default:
      // "Reboot the device" and the older drivers of the other languages.
      trace(u"%s end", kName);
      return FALSE;
  }
}

}  // namespace probe
