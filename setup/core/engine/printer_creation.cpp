#include "engine/printer_creation.h"

#include <cstring>
#include <vector>

#include "bindings/devdata_dll.h"
#include "engine/printer_objects.h"
#include "engine/printer_ports.h"
#include "platform/printadmin.h"
#include "system/ansi_text.h"
#include "system/windows_version.h"

namespace setupcore {

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool faxCapable(uint32_t type) {
  switch (type) {
    case PELSETUP_DRIVER_PCL:
    case PELSETUP_DRIVER_FAX:
    case PELSETUP_DRIVER_ART_EX:
    case PELSETUP_DRIVER_HB:
    case PELSETUP_DRIVER_VPDL:
    case PELSETUP_DRIVER_TIFF:
      return true;
    default:
      return false;
  }
}

bool postScript(uint32_t type) {
  return type == PELSETUP_DRIVER_PS_COLOR || type == PELSETUP_DRIVER_PS_J2 || type == PELSETUP_DRIVER_PS_H2 ||
         type == PELSETUP_DRIVER_PS_H3 || type == PELSETUP_DRIVER_PS_J5;
}

// The device data of a printer opened as its driver type wants it.
HANDLE openDeviceData(const CDevdataDll& dll, const LogicalPrinterInfo& logical) {
  if (postScript(logical.dwDriverType)) {
    DWORD one = 1;
    return dll.InitializeExWSpecialOne(logical.szPrinterName, 0, &one);
  }
  return dll.InitializeExW(logical.szPrinterName, 0);
}

// A printer's level-2 record, read after a size query; empty when it cannot be.
std::vector<BYTE> printerRecord(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed, 0);
  if (!needed || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  return buffer;
}

std::u16string trimBlanks(const std::u16string& s) {
  const size_t first = s.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}

}  // namespace

CPrinterCreator::CPrinterCreator(CTargetPrinter& engine) : engine_(engine) {}

std::u16string CPrinterCreator::PortNameFor(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical,
                                            std::u16string* queue) {
  CPrinterPorts ports(engine_.WindowsVersionCode(), engine_.EnvironmentCode(), &engine_.Tables());
  std::u16string port(physical.szPortName);
  *queue = ports.GetQueueName(physical.szModelName, logical.dwDriverType);
  if (physical.dwReserved != 1 && physical.dwConnectionType == 1 && !queue->empty()) {
    *queue = trimBlanks(*queue);
    if (!equalNoCase(*queue, u"lp")) port += u":" + *queue;
  }
  if (physical.dwReserved == 2) {
    const std::u16string address =
        physical.szIPv4Address[0] ? std::u16string(physical.szIPv4Address) : std::u16string(physical.szIPv6Address);
    ports.SelectPortNameForAddress(&port, address, true);
  }
  return port;
}

LONG CPrinterCreator::CreatePrinter(int n, int ownPort) {
  const LogicalPrinterInfo* entry = engine_.BatchPrinter(n);
  if (!entry || entry->dwPhysicalIndex >= engine_.PhysicalList().size()) return CPrinterObjects::kPrinterFailed;
  LogicalPrinterInfo logical = *entry;
  const PhysicalPrinterInfo physical = engine_.PhysicalList()[logical.dwPhysicalIndex];
  CPrinterObjects objects(engine_.WindowsVersionCode(), engine_.EnvironmentCode(), engine_.Tables(), engine_.Trace());
  if (logical.bExistingObject) {
    objects.RenameExistingPrinter(physical, logical);
    return FinishPrinter(physical, logical) ? 0 : kFinishFailed;
  }
  CPrinterPorts ports(engine_.WindowsVersionCode(), engine_.EnvironmentCode(), &engine_.Tables());
  std::u16string port, queue;
  LONG result = 0;
  if (!ownPort) {
    port = PortNameFor(physical, logical, &queue);
    result = ports.PreparePrinterPort(physical, port, queue,
                                      ports.GetLprByteCounting(physical.szModelName, logical.dwDriverType));
  } else if (logical.dwDriverType == PELSETUP_DRIVER_PCL || logical.dwDriverType == PELSETUP_DRIVER_HB) {
    result = ports.PreparePrinterPort(physical, u"", u"", 0);
  }
  if (result < 0) return result;
  result |= objects.AddPrinterObject(physical, &logical, port);
  if (result < 0) return result;
  if (engine_.WindowsVersionCode() >= 61) WritePnPData(logical, ownPort ? u"" : std::u16string(physical.szModelName));
  if (!FinishPrinter(physical, logical)) result |= kFinishFailed;
  return result;
}

BOOL CPrinterCreator::FinishPrinter(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical) {
  if (logical.bDefault && !SetDefaultPrinters(logical.szPrinterName)) return FALSE;
  const std::u16string setting = engine_.Tables().GetDeviceOptionSetting(physical.szModelName, logical.dwDriverType);
  if (setting.empty() || equalNoCase(setting, u"DRIVERSIDE")) {
    UpdateDeviceOptionsByDriver(physical, logical);
  } else if (equalNoCase(setting, u"INSTALLERSIDE_1")) {
    engine_.UpdateDeviceOptionsByInstaller(physical, logical);
  }
  if (faxCapable(logical.dwDriverType) && (logical.dwDeviceDataMode == 2 || logical.dwDeviceDataMode == 3) &&
      !WriteFaxDeviceData(logical))
    return FALSE;
  if (logical.dwDriverType != PELSETUP_DRIVER_FAX && !WriteDefaultDuplex(logical)) return FALSE;
  if (!logical.bShared && IsServerOs() && !UnsharePrinter(logical)) return FALSE;
  if (logical.bExistingObject && logical.bShared && !SharePrinter(logical)) return FALSE;
  return TRUE;
}

BOOL CPrinterCreator::SetDefaultPrinters(const std::u16string& name) {
  CTraceLog& trace = engine_.Trace();
  TraceStream stream = trace.OpenStream();
  trace.Write(stream, true, true, u"%s start", u"CTargetPrinter::SetDefaultPrinters");
  trace.Write(stream, true, true, u"DrvOSVersion = %d, PrinterName: %s.", engine_.EnvironmentCode(), name.c_str());
  if (engine_.EnvironmentCode() == 3 || engine_.EnvironmentCode() == 6) {
    if (!SetDefaultPrinterW(name.c_str())) {
      trace.Write(stream, true, true, u"SetDefaultPrinter return false.");
      return FALSE;
    }
    trace.Write(stream, true, true, u"SetDefaultPrinter return true.");
  }
  trace.Write(stream, true, true, u"%s end", u"CTargetPrinter::SetDefaultPrinters");
  return TRUE;
}

BOOL CPrinterCreator::WriteFaxDeviceData(const LogicalPrinterInfo& logical) {
  CModelTables& tables = engine_.Tables();
  if (!tables.GetDevdataLibraryPath()) return FALSE;
  CDevdataDll dll(&engine_.Trace());
  if (!dll.Load(tables.DevdataLibraryPath())) return FALSE;
  HANDLE h = dll.InitializeExW(logical.szPrinterName, 0);
  if (!h) return FALSE;
  bool ok = dll.SetValue(h, 1109, 1) == TRUE;
  if (ok && logical.dwDeviceDataMode == 3) {
    const std::u16string text(logical.szDeviceDataText);
    std::string ansi;
    ok = ToAnsi(&ansi, text) && dll.SetValue(h, 1110, 1) == TRUE &&
         dll.SetStringData(h, 1111, ansi.c_str(), static_cast<DWORD>(text.size() + 1)) == TRUE;
  }
  ok = ok && dll.SaveData(h) == TRUE;
  const bool ended = dll.Termination(h) == TRUE;
  return ok && ended ? TRUE : FALSE;
}

BOOL CPrinterCreator::WriteDefaultDuplex(const LogicalPrinterInfo& logical) {
  const int mode = engine_.DuplexMode();
  if (mode == 0) return TRUE;
  CModelTables& tables = engine_.Tables();
  if (!tables.GetDevdataLibraryPath()) return FALSE;
  CDevdataDll dll(&engine_.Trace());
  if (!dll.Load(tables.DevdataLibraryPath())) return FALSE;
  HANDLE h = openDeviceData(dll, logical);
  if (!h) return FALSE;
  DWORD current = 0;
  const long now = dll.GetValue(h, 16, &current) == TRUE ? static_cast<long>(current) : -1;
  const DWORD target = mode == 1 ? 1 : mode == 3 ? 3 : 2;
  if (now != static_cast<long>(target) && !(dll.SetValue(h, 16, target) == TRUE && dll.SaveData(h) == TRUE)) {
    dll.Termination(h);
    return FALSE;
  }
  return dll.Termination(h) == TRUE ? TRUE : FALSE;
}

BOOL CPrinterCreator::UnsharePrinter(const LogicalPrinterInfo& logical) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(logical.szPrinterName, &printer, &all)) return FALSE;
  std::vector<BYTE> record = printerRecord(printer);
  BOOL ok = !record.empty();
  if (ok) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
    if (info->pShareName && *info->pShareName) {
      info->Attributes &= ~PRINTER_ATTRIBUTE_SHARED;
      ok = SetPrinterW(printer, 2, record.data(), 0);
    }
  }
  ClosePrinter(printer);
  return ok ? TRUE : FALSE;
}

BOOL CPrinterCreator::SharePrinter(const LogicalPrinterInfo& logical) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(logical.szPrinterName, &printer, &all)) return FALSE;
  std::vector<BYTE> record = printerRecord(printer);
  BOOL ok = !record.empty();
  if (ok) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
    if (info->pShareName && *info->pShareName) {
      std::u16string share(logical.szShareName);
      info->Attributes |= PRINTER_ATTRIBUTE_SHARED;
      info->pShareName = share.data();
      ok = SetPrinterW(printer, 2, record.data(), 0);
    }
  }
  ClosePrinter(printer);
  return ok ? TRUE : FALSE;
}

void CPrinterCreator::WritePnPData(const LogicalPrinterInfo& logical, const std::u16string& model) {
  const CModelTables& tables = engine_.Tables();
  auto lookup = [&](const char16_t* key, std::u16string* out) {
    if (model.empty()) return tables.Read(u"Device Stage", key, out);
    return tables.Read(model, key, out) || tables.Read(u"Device Stage", key, out);
  };
  std::u16string hardware, maker;
  const bool haveHardware = lookup(u"HardwareID", &hardware);
  const bool haveMaker = lookup(u"Manufacturer", &maker);
  if (!haveHardware && !haveMaker) return;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(logical.szPrinterName, &printer, &all)) return;
  bool hardwareWritten = false;
  if (haveHardware)
    hardwareWritten = SetPrinterDataExW(printer, u"PnPData", u"HardwareID", REG_SZ,
                                        reinterpret_cast<BYTE*>(hardware.data()),
                                        static_cast<DWORD>(hardware.size() * 2)) == 0;
  if (haveMaker && (!haveHardware || hardwareWritten))
    SetPrinterDataExW(printer, u"PnPData", u"Manufacturer", REG_SZ, reinterpret_cast<BYTE*>(maker.data()),
                      static_cast<DWORD>(maker.size() * 2));
  ClosePrinter(printer);
}

BOOL CPrinterCreator::UpdateDeviceOptionsByDriver(const PhysicalPrinterInfo& physical,
                                                  const LogicalPrinterInfo& logical) {
  if (physical.dwConnectionType == 2) return TRUE;
  CModelTables& tables = engine_.Tables();
  if (!tables.GetDevdataLibraryPath()) return FALSE;
  CDevdataDll dll(&engine_.Trace());
  if (!dll.Load(tables.DevdataLibraryPath())) return FALSE;
  HANDLE h = openDeviceData(dll, logical);
  if (!h) return FALSE;
  dll.SetValue(h, 1673, physical.dwSnmpVersion);
  std::string community;
  ToAnsi(&community, std::u16string(physical.szCommunityName));
  const BOOL updated = dll.UpdateDeviceOptions(h, u"", community.c_str());
  TraceStream stream = engine_.Trace().OpenStream();
  engine_.Trace().Write(stream, true, true, u"Update device options = %d", static_cast<int>(updated));
  dll.Termination(h);
  return updated == TRUE ? TRUE : FALSE;
}

}  // namespace setupcore
