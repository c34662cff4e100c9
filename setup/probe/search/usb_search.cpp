#include "search/usb_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device/net_connect.h"
#include "device/printer_ip_check.h"
#include "device/usb_connect_ex.h"
#include "platform/winsysinfo.h"
#include "printers/port_addresses.h"
#include "printers/printer.h"
#include "search/network_search.h"
#include "search/search_trace.h"
#include "config/text_util.h"

namespace probe {

namespace {

std::u16string withoutQuotes(std::u16string s) {
  s.erase(std::remove(s.begin(), s.end(), u'"'), s.end());
  return s;
}

// A command as an error line shows it: its line ends as the characters \r\n.
std::u16string shown(const std::u16string& command) {
  std::u16string out;
  for (char16_t c : command) {
    if (c == u'\r') out += u"\\r";
    else if (c == u'\n') out += u"\\n";
    else out += c;
  }
  return out;
}

std::unique_ptr<IUsbConnection> makeUsb(const CDeviceSetting& setting) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  return env.usb ? env.usb() : std::make_unique<CUSBConnectEx>(setting.traceLog);
}

std::unique_ptr<INetConnection> makeNet(const CDeviceSetting& setting) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  return env.connection ? env.connection() : std::make_unique<CNetConnect>(setting.traceLog);
}

uint32_t majorVersion() {
  NetworkSearchEnvironment& env = SearchEnvironment();
  if (env.majorVersion) return env.majorVersion();
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex))) return ex.dwMajorVersion;
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  return GetVersionExW(&basic) ? basic.dwMajorVersion : 0;
}

// The value of the device id's first field of one of the keys.
std::u16string idField(const std::u16string& id, std::initializer_list<const char16_t*> keys) {
  CUSBConnect parser;
  parser.ParseDeviceId(id);
  for (const DeviceIdField& f : parser.Fields())
    for (const char16_t* k : keys)
      if (f.key == k) return f.value;
  return {};
}

const char16_t kMacCommand[] = u"@PJL INFO WLMACADDRESS\r\n";
const char16_t kSetupCommand[] = u"@PJL INFO IWASETUP\r\n";

}  // namespace

uint32_t GetWirelessMacAddressFromUSB(CPrinter& printer, int32_t webPackage, CDeviceSetting& setting,
                                      const SupportSetting& support, std::vector<DeviceEntry>& list) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  SearchTrace trace(setting.traceLog);
  setting.webPackage = webPackage;
  std::unique_ptr<IUsbConnection> usb = makeUsb(setting);
  std::vector<UsbDeviceRecord> devices;
  if (!usb->Enumerate(&devices) || devices.empty()) {
    trace.plain(u"Did not find any USB Printer");
    return static_cast<uint32_t>(list.size());
  }
  for (const UsbDeviceRecord& device : devices) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "USB%03u", device.port);
    const std::u16string portName(digits, digits + std::strlen(digits));
    if (env.disableBidi) env.disableBidi(portName, 0, &setting.disabledBidiPrinters);
    else DisableBidiForAddress(portName, 0, &setting.disabledBidiPrinters);
    std::u16string modelName;
    if (support.version >= 4) {
      std::u16string id;
      if (!usb->GetDeviceId(device.devicePath, &id)) return 0;
      const std::u16string model = idField(id, {u"MODEL", u"MDL"});
      if (model.empty()) return 0;
      if (std::none_of(support.deviceIds.begin(), support.deviceIds.end(),
                       [&](const std::u16string& m) { return EqualsNoCase(m, model); }))
        continue;
      modelName = usb->GetModelName(device.devicePath);
    } else if (setting.webPackage && setting.singleModel) {
      std::u16string id;
      usb->GetDeviceId(device.devicePath, &id);
      if (!EqualsNoCase(idField(id, {u"MANUFACTURER", u"MFG"}), setting.manufacturer)) continue;
      modelName = usb->GetModelName(device.devicePath);
    } else if (IsUnsupportedUsbPrinter(*usb, device.devicePath, support, setting, device.location, &modelName) ==
               1) {
      continue;
    }
    DeviceEntry entry;
    entry.usbDevicePath = device.devicePath;
    entry.selected = 0;
    entry.connection = 1;
    entry.usbPort = static_cast<int32_t>(device.port);
    entry.modelName = withoutQuotes(Trimmed(modelName));
    entry.modelListName = printer.GetFirstModelName();
    entry.networkKind = -1;
    if (setting.searchKind == kSearchUsbWifi) {
      std::u16string mac;
      const BOOL ok = GetWirelessMacAddress(usb.get(), device.devicePath, setting, &mac);
      if (ok) entry.macAddress = mac;
      trace(u"bGetWirelessMacAddress return value is %s ", ok ? u"TRUE" : u"FALSE");
      trace(u"Finish GetWirelessMacAddressFromUSB : Mac Address = %s ", entry.macAddress.c_str());
    }
    list.push_back(std::move(entry));
  }
  return static_cast<uint32_t>(list.size());
}

BOOL GetWirelessMacAddress(IUsbConnection* usb, const std::u16string& devicePath, CDeviceSetting& setting,
                           std::u16string* mac) {
  SearchTrace trace(setting.traceLog);
  if (!usb || !mac) {
    trace.plain(u"Error: Call with null argument");
    return FALSE;
  }
  std::vector<std::u16string> replies;
  if (!usb->SendCommand(devicePath, kMacCommand, nullptr, 0, 2, &replies)) {
    trace.plain(u"Error: Unable to send command '%s' to printer via USB", shown(kMacCommand).c_str());
    return FALSE;
  }
  if (replies.empty()) {
    trace.plain(u"Error: Command '%s' has been sent, but no data received", shown(kMacCommand).c_str());
    return FALSE;
  }
  const std::u16string& line = replies.front();
  if (line.size() != 12 || line.find_first_not_of(u"0123456789abcdefABCDEF") != std::u16string::npos) {
    trace.plain(u"Error: Incorrect mac address received");
    return FALSE;
  }
  *mac = line;
  return TRUE;
}

int32_t IsUnsupportedUsbPrinter(IUsbConnection& usb, const std::u16string& devicePath, const SupportSetting& support,
                                CDeviceSetting& setting, const std::u16string& location, std::u16string* modelName) {
  if (majorVersion() >= 6) return CheckUsbPrinterName(setting, usb, devicePath, support, modelName) == 1 ? 0 : 1;
  for (const std::u16string& l : support.usbLocations) {
    if (!EqualsNoCase(l, location)) continue;
    if (modelName) *modelName = usb.GetModelName(devicePath);
    return 0;
  }
  return 1;
}

int32_t CheckUsbPrinterName(CDeviceSetting& setting, IUsbConnection& usb, const std::u16string& devicePath,
                            const SupportSetting& support, std::u16string* modelName) {
  const std::u16string name = usb.GetModelName(devicePath);
  if (modelName) *modelName = name;
  for (const std::u16string& id : support.usbIds)
    if (EqualsNoCase(id, name) || EqualsNoCase(withoutQuotes(id), name)) return 1;
  SearchTrace trace(setting.traceLog);
  trace.plain(u"Error: Printer under name '%s' received is invalid or not supported", name.c_str());
  return 0;
}

BOOL CheckIWASetup(CDeviceSetting& setting, int32_t* code, std::vector<DeviceEntry> list) {
  if (!code) return FALSE;
  SearchTrace trace(setting.traceLog);
  for (const DeviceEntry& e : list) {
    if (!e.selected) continue;
    std::vector<std::u16string> replies;
    if (e.connection == 2) {
      const std::u16string& address = e.useIpv6 == 1 ? e.ipv6Address : e.ipv4Address;
      if (!makeNet(setting)->SendCommand(address, kSetupCommand, &replies)) {
        *code = kIwaSetupSendFailed;
        trace.plain(u"Error: Unable to send command '%s' to printer via network(IP: %s)", shown(kSetupCommand).c_str(),
                    address.c_str());
        return FALSE;
      }
    } else if (e.connection == 1) {
      if (!makeUsb(setting)->SendCommand(e.usbDevicePath, kSetupCommand, nullptr, 100, 30, &replies)) {
        *code = kIwaSetupSendFailed;
        trace.plain(u"Error: Unable to send command '%s' to printer via USB", shown(kSetupCommand).c_str());
        return FALSE;
      }
    } else {
      continue;
    }
    for (const std::u16string& line : replies) {
      if (line.rfind(u"SETUP=ENABLE", 0) == 0) {
        *code = kIwaSetupEnabled;
        return TRUE;
      }
      if (line.rfind(u"SETUP=DISABLE", 0) == 0) {
        *code = kIwaSetupDisabled;
        return FALSE;
      }
    }
  }
  *code = kIwaSetupNoAnswer;
  return FALSE;
}

int32_t DetectNetworkKind(std::vector<DeviceEntry>& list, int32_t netType) {
  int32_t result = 0;
  const CDeviceSetting none;
  for (DeviceEntry& e : list) {
    if (!e.selected) continue;
    if (netType == 0 || netType == 1) {
      e.networkKind = netType;
      result = 1;
      continue;
    }
    int32_t kind = 1;
    if (e.connection == 1) result = QueryIwaOptionsUsb(*makeUsb(none), e.usbDevicePath, &kind);
    else if (e.connection == 2) result = QueryIwaOptionsNet(*makeNet(none), e.useIpv6 == 1 ? e.ipv6Address : e.ipv4Address, &kind);
    else continue;
    if (result == 1) e.networkKind = kind;
    else result = 0;
  }
  return result;
}

}  // namespace probe
