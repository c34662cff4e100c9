#include "printers/installed_printers.h"

#include <cstdio>
#include <cstring>

#include "config/method_trace.h"
#include "device/usb_connect_ex.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "platform/wintime.h"
#include "printers/printer_naming.h"
#include "config/text_util.h"

namespace probe {

namespace {

// An empty name is no driver: it never matches an installed one.
bool namedAs(const std::u16string& modelDriver, const std::u16string& installed) {
  return !modelDriver.empty() && EqualsNoCase(modelDriver, installed);
}

template <size_t N>
void put(char16_t (&field)[N], const std::u16string& text) {
  size_t n = std::min(text.size(), N - 1);
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), n * sizeof(char16_t));
}

std::u16string text(LPWSTR p) { return p ? std::u16string(reinterpret_cast<const char16_t*>(p)) : std::u16string(); }

// The spooler's local printers; false when they cannot be listed (the
// error traced by the caller).
bool spoolerPrinters(std::vector<InstalledPrinter>* out, DWORD* error) {
  const DWORD start = GetTickCount();
  for (;;) {
    DWORD needed = 0, count = 0;
    if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count)) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      *error = GetLastError();
      return false;
    }
    std::vector<BYTE> buffer(needed);
    if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      for (DWORD i = 0; i < count; ++i)
        out->push_back({text(info[i].pPrinterName), text(info[i].pShareName), text(info[i].pPortName),
                        text(info[i].pDriverName), info[i].Attributes});
      return true;
    }
    // A printer added between the two calls: ask again for 5 s at most.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || GetTickCount() - start >= 5000) {
      *error = GetLastError();
      return false;
    }
  }
}

struct TypeName {
  uint32_t type;
  PdlSlot slot;
  const char16_t* word;
};

// The port test's order.
constexpr TypeName kPortOrder[] = {
    {PELSETUP_DRIVER_PCL, kPCL, u"PCL"},           {PELSETUP_DRIVER_HB, kHB, u"HB"},
    {PELSETUP_DRIVER_ART_EX, kART_EX, u"ART_EX"},  {PELSETUP_DRIVER_VPDL, kVPDL, u"VPDL"},
    {PELSETUP_DRIVER_PS_COLOR, kPS_COLOR, u"PS_COLOR"}, {PELSETUP_DRIVER_PS_COLOR, kPS_MONO, u"PS_COLOR"},
    {PELSETUP_DRIVER_PS_J2, kPS_J2, u"PS_J2"},     {PELSETUP_DRIVER_PS_H2, kPS_H2, u"PS_H2"},
    {PELSETUP_DRIVER_PS_H3, kPS_H3, u"PS_H3"},     {PELSETUP_DRIVER_PCL_V4, kPCL_V4, u"PCL_V4"},
    {PELSETUP_DRIVER_FAX, kFAX, u"FAX"},           {PELSETUP_DRIVER_PS_J5, kPS_J5, u"PS_J5"},
    {PELSETUP_DRIVER_UFAX, kUFAX, u"UFAX"}};

}  // namespace

uint32_t GetPortKind(const std::u16string& portName) {
  const std::u16string head = portName.substr(0, 3);
  if (EqualsNoCase(head, u"LPT")) return 3;
  if (EqualsNoCase(head, u"USB")) return 4;
  if (EqualsNoCase(head, u"WSD")) return 5;
  return 6;
}

size_t CInstalledPrinters::EnumLocalPrinter() {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::EnumLocalPrinter");
  printers_.clear();
  DWORD error = 0;
  const bool ok = source_ ? source_(&printers_) : spoolerPrinters(&printers_, &error);
  if (!ok) {
    printers_.clear();
    trace.Line(u"EnumPrinters return FALSE, last system error is: %u(0x%x)", error, error);
  }
  trace.Line(u"value: %d", static_cast<int32_t>(printers_.size()));
  trace.End();
  return printers_.size();
}

bool CInstalledPrinters::matchesModel(const InstalledPrinter& p, const DriverModelEntry& model, uint32_t mode) const {
  if (mode == 1) return true;
  // Every driver name but TIFF's.
  for (PdlSlot slot : {kPCL, kHB, kPCL_V4, kART_EX, kVPDL, kFAX, kPS_COLOR, kPS_MONO, kPS_J2, kPS_H2, kPS_H3, kPS_J5,
                       kUFAX})
    if (namedAs(model.drivers[slot], p.driverName)) return true;
  return false;
}

BOOL CInstalledPrinters::CheckExistPrinter(uint32_t mode) {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::CheckExistPrinter");
  EnumLocalPrinter();
  for (const InstalledPrinter& p : printers_)
    for (const std::u16string& port : printer_.PortNames())
      for (const auto& [section, model] : printer_.Info().Models())
        if (EqualsNoCase(p.portName, port) && matchesModel(p, model, mode)) {
          trace.End();
          return TRUE;
        }
  trace.End();
  return FALSE;
}

BOOL CInstalledPrinters::CheckExistPrinter(const std::u16string& modelName, uint32_t mode) {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::CheckExistPrinter");
  EnumLocalPrinter();
  const auto it = printer_.Info().Models().find(modelName);
  BOOL found = FALSE;
  if (it != printer_.Info().Models().end()) {
    if (EqualsNoCase(it->second.displayName, u"Unspecified Model")) found = TRUE;
    for (const InstalledPrinter& p : printers_)
      for (const std::u16string& port : printer_.PortNames())
        if (!found && EqualsNoCase(p.portName, port) && matchesModel(p, it->second, mode)) found = TRUE;
  }
  trace.End();
  return found;
}

bool CInstalledPrinters::compareTyped(const DriverModelEntry& m, const std::u16string& driver, uint32_t type) const {
  const auto& d = m.drivers;
  switch (type) {
    case PELSETUP_DRIVER_PS_COLOR: return namedAs(d[kPS_COLOR], driver) || namedAs(d[kPS_MONO], driver);
    case PELSETUP_DRIVER_FAX: return namedAs(d[kFAX], driver);
    case PELSETUP_DRIVER_PCL: return namedAs(d[kPCL], driver);
    case PELSETUP_DRIVER_PCL_V4: return namedAs(d[kPCL_V4], driver);
    case PELSETUP_DRIVER_HB: return namedAs(d[kHB], driver);
    case PELSETUP_DRIVER_ART_EX: return namedAs(d[kART_EX], driver);
    case PELSETUP_DRIVER_PS_J2: return namedAs(d[kPS_J2], driver);
    case PELSETUP_DRIVER_VPDL: return namedAs(d[kVPDL], driver);
    case PELSETUP_DRIVER_PS_H2: return namedAs(d[kPS_H2], driver);
    case PELSETUP_DRIVER_PS_H3: return namedAs(d[kPS_H3], driver);
    case PELSETUP_DRIVER_UFAX: return namedAs(d[kUFAX], driver);
    case PELSETUP_DRIVER_PS_J5: return namedAs(d[kPS_J5], driver);
    default: return false;
  }
}

// 1 when the port is one of the device's (m_dwDriverCopied set), 0 when not.
int32_t CInstalledPrinters::comparePort(const DriverModelEntry& m, const std::u16string& driver,
                                        const std::u16string& port) {
  for (const std::u16string& own : printer_.PortNames()) {
    if (!EqualsNoCase(own, port)) continue;
    for (const TypeName& t : kPortOrder)
      if (namedAs(m.drivers[t.slot], driver)) {
        printer_.SetDriverCopied(t.type);
        return 1;
      }
    printer_.SetDriverCopied(0);
    return 1;
  }
  return 0;
}

BOOL CInstalledPrinters::CompareDriverName(const std::u16string& modelName, const std::u16string& driverName,
                                           const std::u16string& portName, uint32_t driverType) {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::CompareDriverName");
  const auto it = printer_.Info().Models().find(modelName);
  BOOL result = FALSE;
  if (it != printer_.Info().Models().end()) {
    trace.Line(u"PC Driver name is: %s", driverName.c_str());
    if (compareTyped(it->second, driverName, driverType)) result = TRUE;
    trace.Line(result ? u"Compare return value: TRUE" : u"Compare return value: FALSE");
    if (!result) result = comparePort(it->second, driverName, portName) ? TRUE : FALSE;
  }
  trace.End();
  return result;
}

BOOL CInstalledPrinters::CompareDriverName(const std::u16string& driverName, const std::u16string& portName,
                                           uint32_t driverType) {
  for (const auto& [section, model] : printer_.Info().Models()) {
    if (compareTyped(model, driverName, driverType)) return TRUE;
    if (comparePort(model, driverName, portName)) return TRUE;
  }
  return FALSE;
}

int32_t CInstalledPrinters::AddInstalledPrinterDevice(const InstalledPrinter& p) {
  const uint32_t kind = GetPortKind(p.portName);
  if (kind < 3 || kind > 5) return -1;
  PhysicalPrinterInfo r;
  std::memset(&r, 0, sizeof r);
  put(r.szDeviceName, p.name);
  put(r.szModelName, printer_.CurrentModel());
  put(r.szPortName, p.portName);
  r.bPortExists = 1;
  r.dwConnectionType = kind;
  r.bValid = 1;
  r.bUseObjectList = 1;
  for (const auto& [port, address] : printer_.PortAddressMap())
    if (EqualsNoCase(port, p.portName)) put(r.szIPv4Address, address);
  return static_cast<int32_t>(printer_.AppendPhysicalData(r));
}

size_t CInstalledPrinters::EnumPrinterObject(uint32_t driverType, uint32_t flags) {
  MethodTrace trace(printer_.TraceLog(), printer_.TraceFolder(), u"CPrinter::EnumPrinterObject");
  printer_.RemoveObjectListDevices();
  trace.Line(u"Start Do Wait");
  int tries = 4;
  std::u16string previous;
  std::vector<LogicalPrinterInfo>& objects = printer_.ExistingObjects();
  for (;;) {
    objects.clear();
    EnumLocalPrinter();
    bool stop = false;
    for (const InstalledPrinter& p : printers_) {
      trace.Line(u"Printer name is: %s", p.name.c_str());
      const BOOL match = printer_.CurrentModel().empty()
                             ? CompareDriverName(p.driverName, p.portName, driverType)
                             : CompareDriverName(printer_.CurrentModel(), p.driverName, p.portName, driverType);
      if (!match) continue;
      trace.Line(u"PnP Printer name is: %s", p.name.c_str());
      bool own = false;
      for (const std::u16string& port : printer_.PortNames()) own = own || EqualsNoCase(port, p.portName);
      const int32_t index = own ? AddInstalledPrinterDevice(p) : -1;
      if (index < 0) continue;
      LogicalPrinterInfo l;
      std::memset(&l, 0, sizeof l);
      put(l.szPrinterName, p.name);
      const int32_t v = printer_.OSVersion();
      if (!(v >= 1 && v <= 3) && (p.attributes & 0x8) != 0) {
        l.bShared = 1;
        put(l.szShareName, MakeShareName(p.name));
      }
      l.dwDriverType = PELSETUP_DRIVER_PCL;
      l.dwDeviceDataMode = 1;
      l.dwPhysicalIndex = static_cast<uint32_t>(index);
      l.bSelected = 1;
      l.bExistingObject = 1;
      objects.push_back(l);
      // A printer renamed between passes is taken as it is now.
      if (!previous.empty() && !EqualsNoCase(previous, p.name)) stop = true;
      previous = p.name;
      break;
    }
    if (stop) break;
    if ((printer_.DriverCopied() & PELSETUP_DRIVER_PCL_V4) && (flags & 0x40) && !objects.empty()) {
      --tries;
      Sleep(5000);
      if (tries != 0) {
        printer_.RemoveObjectListDevices();
        continue;
      }
    }
    break;
  }
  trace.Line(u"End");
  trace.End();
  return objects.size();
}

void CInstalledPrinters::AddUsbPortNames() {
  CUSBConnectEx usb;
  std::vector<UsbDeviceRecord> devices;
  if (!usb.Enumerate(&devices)) return;
  for (const UsbDeviceRecord& device : devices) {
    char name[16];
    std::snprintf(name, sizeof name, "USB%03u", device.port);
    if (EqualsNoCase(usb.GetModelName(device.devicePath), printer_.CurrentModel()))
      printer_.PortNames().push_back(std::u16string(name, name + std::strlen(name)));
  }
}

}  // namespace probe
