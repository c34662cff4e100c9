#include "printers/wsd_printers.h"

#include <cstring>

#include "config/method_trace.h"
#include "platform/wintime.h"
#include "printers/installed_printers.h"
#include "config/text_util.h"

namespace probe {

namespace {

template <size_t N>
void put(char16_t (&field)[N], const std::u16string& text, size_t most = N - 1) {
  size_t n = std::min({text.size(), N - 1, most});
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), n * sizeof(char16_t));
}

}  // namespace

BOOL CWsdPrinters::IsPortOfObjectDevice(const std::u16string& port) const {
  for (const PhysicalPrinterInfo& r : printer_.PhysicalList())
    if (r.bValid == 1 && r.bUseObjectList == 1 && EqualsNoCase(r.szPortName, port)) return TRUE;
  return FALSE;
}

BOOL CWsdPrinters::ConvertWSDPhysicalPrinterData(PhysicalPrinterInfo& r, const WsdDataRecord& item,
                                                 IWsdSupport& support) {
  std::u16string port;
  if (support.FindPort(item.deviceId, &port)) {
    if (IsPortOfObjectDevice(port)) return FALSE;
    r.bPortExists = 1;
    put(r.szPortName, port);
  } else {
    r.bPortExists = 0;
    put(r.szIPv6Address, item.deviceId, 128);
  }
  r.dwConnectionType = 5;
  put(r.szIPv4Address, item.address, 128);
  put(r.szDeviceId, item.macAddress, 17);
  r.bValid = 1;
  put(r.szDeviceName, item.deviceName, 259);
  put(r.szModelName, item.deviceName, 259);
  return TRUE;
}

size_t CWsdPrinters::EnumWSDPrinter(uint32_t timeoutMs) {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::EnumWSDPrinter");
  trace.Line(u"WsdBridge.dll: EnumWSDPrinter start (for enum physical printers)");
  std::unique_ptr<IWsdSupport> support = factory_();
  support->Load(printer_.HelperFolder());
  support->SetManufacturer(printer_.WsdModelPrefix());
  std::vector<WsdDataRecord> items;
  const bool ok = support->Search(timeoutMs, &items);
  trace.Line(ok ? u"WsdBridge.dll: EnumWSDPrinter end, return value is TRUE"
                : u"WsdBridge.dll: EnumWSDPrinter end, return value is FALSE");
  if (!ok || items.empty()) {
    trace.Line(u"WsdBridge.dll: No WSD Printer found");
    trace.End();
    return 0;
  }
  const std::u16string& prefix = printer_.WsdModelPrefix();
  for (const WsdDataRecord& item : items)
    for (const auto& [section, model] : printer_.Info().Models()) {
      if (!EqualsNoCase(model.wsdPrinterName, item.deviceName)) continue;
      PhysicalPrinterInfo r;
      std::memset(&r, 0, sizeof r);
      if (!ConvertWSDPhysicalPrinterData(r, item, *support)) continue;
      put(r.szModelName, WsdModelName(printer_, section, r.szModelName, prefix));
      printer_.AppendPhysicalData(r);
    }
  support->Release();
  trace.End();
  return printer_.PhysicalList().size();
}

std::u16string CWsdPrinters::WsdModelName(const CPrinter& printer, const std::u16string& matchedModel,
                                          const std::u16string& deviceName, const std::u16string& prefix) {
  std::u16string name = deviceName;
  if (!prefix.empty() && name.compare(0, prefix.size(), prefix) != 0) name = prefix + u" " + name;
  const auto& models = printer.Info().Models();
  return models.find(name) != models.end() ? name : matchedModel;
}

size_t CWsdPrinters::EnumWSDPrinterWithRetry() {
  const auto& models = printer_.Info().Models();
  const uint32_t timeout = models.empty() ? 60000u : static_cast<uint32_t>(models.begin()->second.wsdSearchTimeout);
  const int32_t retries = models.empty() ? 0 : models.begin()->second.wsdSearchRetry;
  for (int32_t i = 0; i <= retries; ++i)
    if (const size_t n = EnumWSDPrinter(timeout); n > 0) return n;
  return 0;
}

uint32_t CWsdPrinters::timeoutOf(const std::u16string& model) const {
  const auto& models = printer_.Info().Models();
  const auto it = models.find(model);
  if (it != models.end()) return static_cast<uint32_t>(it->second.wsdSearchTimeout);
  return models.empty() ? 180000u : static_cast<uint32_t>(models.begin()->second.wsdSearchTimeout);
}

BOOL CWsdPrinters::WaitForPrinterObject() {
  CInstalledPrinters installed(printer_);
  uint32_t type = printer_.DriverCopied();
  for (int i = 0; i < 20; ++i) {
    Sleep(2000);
    if (installed.EnumPrinterObject(type, 2) > 0) return TRUE;
    if (installed.CheckExistPrinter(3)) type = 0;
    printer_.DevicePnP();
  }
  return FALSE;
}

int32_t CWsdPrinters::InstallWSDPrinter() {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::InstallWSDPrinter");
  int32_t last = 1;
  for (size_t i = printer_.PhysicalList().size(); i-- > 0;) {
    const PhysicalPrinterInfo r = printer_.PhysicalList()[i];
    if (r.bValid != 1 || r.dwConnectionType != 5 || r.bPortExists != 0) continue;
    std::unique_ptr<IWsdSupport> support = factory_();
    support->Load(printer_.HelperFolder());
    const std::u16string id = r.szIPv6Address;
    std::u16string port;
    bool havePort = support->FindPort(id, &port);
    if (!havePort) {
      trace.Line(u"WsdBridge.dll: InstallWSDPrinter start, uuid = %s", id.c_str());
      const bool installed = support->Install(id, timeoutOf(r.szModelName)) != 0;
      havePort = support->FindPort(id, &port);
      trace.Line(installed ? u"WsdBridge.dll: InstallWSDPrinter end, return value is TRUE"
                           : u"WsdBridge.dll: InstallWSDPrinter end, return value is FALSE");
      if (!installed) {
        last = 1;
        support->Release();
        continue;
      }
    }
    if (havePort) {
      if (printer_.PortAddressMap().find(port) == printer_.PortAddressMap().end())
        printer_.PortAddressMap()[port] = r.szIPv4Address;
      printer_.PortNames().push_back(port);
    }
    printer_.ErasePhysicalData(i);
    if (WaitForPrinterObject()) {
      last = 0;
    } else {
      printer_.AppendPhysicalData(r);
      trace.Line(u"Error: Cannot create Logical Printer");
      last = 1;
    }
    support->Release();
  }
  trace.Line(u"value: %d", static_cast<int32_t>(printer_.DriverCopied()));
  trace.End();
  return printer_.DriverCopied() == 0 ? 2 : last;
}

}  // namespace probe
