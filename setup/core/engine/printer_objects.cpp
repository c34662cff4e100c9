#include "engine/printer_objects.h"

#include <cstring>
#include <vector>

#include "bindings/dll_cms.h"
#include "platform/printadmin.h"
#include "platform/wintime.h"
#include "system/paths.h"
#include "system/spooler_queries.h"

namespace setupcore {

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(const char16_t* a, const std::u16string& b) {
  if (!a) return false;
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return !a[i] && i == b.size();
}

// The first free candidate of `format` ("%s (%lu)" or "%s.%lu") for n = 0 (the
// name itself), 1, ... 98. The spooler keeps names unique without case, so a
// name that differs only in case is taken too.
BOOL makeUnique(char16_t (&name)[260], const char16_t* separator, const char16_t* closing) {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (needed && !EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, buffer.data(), needed, &needed, &count)) return FALSE;
  if (!needed) count = 0;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  const std::u16string base(name);
  for (unsigned long n = 0; n < 99; ++n) {
    std::u16string candidate = base;
    if (n > 0) {
      const std::string digits = std::to_string(n);
      candidate += separator + std::u16string(digits.begin(), digits.end()) + closing;
    }
    // What does not fit the record's field cannot be the name.
    if (candidate.size() >= 260) return FALSE;
    bool taken = false;
    for (DWORD i = 0; i < count && !taken; ++i)
      taken = equalNoCase(printers[i].pPrinterName, candidate) || equalNoCase(printers[i].pShareName, candidate);
    if (!taken) {
      std::fill(std::begin(name), std::end(name), u'\0');
      std::copy(candidate.begin(), candidate.end(), name);
      return TRUE;
    }
  }
  return FALSE;
}

const char16_t* profileKey(uint32_t driverType) {
  switch (driverType) {
    case PELSETUP_DRIVER_PCL:
    case PELSETUP_DRIVER_ART_EX:
    case PELSETUP_DRIVER_HB:
    case PELSETUP_DRIVER_VPDL:
    case PELSETUP_DRIVER_TIFF:
      return u"PrnICMName";
    case PELSETUP_DRIVER_FAX:
      return u"FaxICMName";
    default:
      return nullptr;
  }
}

}  // namespace

CPrinterObjects::CPrinterObjects(int versionCode, int environmentCode, const CModelTables& tables, CTraceLog& trace)
    : versionCode_(versionCode), environmentCode_(environmentCode), tables_(tables), trace_(trace) {}

BOOL CPrinterObjects::MakeUniquePrinterName(char16_t (&name)[260]) { return makeUnique(name, u" (", u")"); }

BOOL CPrinterObjects::MakeUniqueShareName(char16_t (&name)[260]) { return makeUnique(name, u".", u""); }

LONG CPrinterObjects::AddPrinterObject(const PhysicalPrinterInfo& physical, LogicalPrinterInfo* logical,
                                       const std::u16string& portName) {
  TraceStream stream = trace_.OpenStream();
  trace_.Write(stream, true, true, u"%s start", u"CTargetPrinter::AddPrinterObject");
  MakeUniquePrinterName(logical->szPrinterName);
  trace_.Write(stream, true, true, u"szPrinterName = %s", static_cast<const char16_t*>(logical->szPrinterName));
  if (logical->bShared) MakeUniqueShareName(logical->szShareName);
  const std::u16string port = portName.empty() ? std::u16string(physical.szPortName) : portName;
  if (versionCode_ > 61) {
    bool listed = false;
    // On the platform clock, so a test's fake clock runs the 19 waits at once.
    for (int i = 0; i < 19 && !listed; ++i) {
      Sleep(3000);
      listed = PortExists(port);
    }
    if (!listed) return kPortNotListed;
  }
  PRINTER_INFO_2W info{};
  std::u16string processor = u"winprint", datatype = u"RAW";
  info.pPrinterName = logical->szPrinterName;
  info.pPortName = const_cast<LPWSTR>(port.c_str());
  info.pDriverName = logical->szReserved;
  info.pPrintProcessor = processor.data();
  info.pDatatype = datatype.data();
  info.Attributes = environmentCode_ == 3 || environmentCode_ == 6 ? PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST : 0;
  if (physical.dwConnectionType != 2) info.Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!printer) return kPrinterFailed;
  if (logical->bShared) {
    info.Attributes |= PRINTER_ATTRIBUTE_SHARED;
    info.pShareName = logical->szShareName;
  } else {
    info.Attributes &= ~PRINTER_ATTRIBUTE_SHARED;
  }
  if (!SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&info), 0)) {
    // A reported failure leaves no half-made printer; its port stays, as
    // ports are shared by address.
    DeletePrinter(printer);
    ClosePrinter(printer);
    return kPrinterFailed;
  }
  LONG result = 0;
  if (const char16_t* key = profileKey(logical->dwDriverType)) {
    const std::u16string model(physical.szModelName);
    std::u16string profile;
    if (!tables_.Read(model, key, &profile) && !tables_.Read(u"ICC Profile", key, &profile)) {
      result = kProfileKeyMissing;
    } else if (!profile.empty() && !equalNoCase(u"NoICCProfile", profile)) {
      result = InstallPrinterColorProfile(profile, logical->szPrinterName) ? 0 : kProfileFailed;
    }
  }
  // A printer without the colour profile its model names is not kept
  // half-made either.
  if (result < 0) {
    trace_.Write(stream, true, true, u"Colour profile step failed (0x%08X): printer %s deleted",
                 static_cast<uint32_t>(result), static_cast<const char16_t*>(logical->szPrinterName));
    DeletePrinter(printer);
  }
  ClosePrinter(printer);
  trace_.Write(stream, true, true, u"%s end", u"CTargetPrinter::AddPrinterObject");
  return result;
}

BOOL CPrinterObjects::InstallPrinterColorProfile(const std::u16string& profile, const std::u16string& printer) {
  if (profile.empty()) return TRUE;
  if (!InstallColorProfileFile(profile)) return FALSE;
  CDllCms cms;
  return cms.AssociateColorProfileWithDeviceW(nullptr, profile.c_str(), printer.c_str()) ? TRUE : FALSE;
}

BOOL CPrinterObjects::InstallColorProfileFile(const std::u16string& profile) {
  if (profile.empty()) return TRUE;
  // A profile must lie in the colour folder: a name that steps out of it is refused.
  if (profile.find_first_of(u"/\\") != std::u16string::npos || profile == u"." || profile.find(u"..") != std::u16string::npos)
    return FALSE;
  CDllCms cms;
  WCHAR folder[260] = {};
  DWORD size = sizeof folder;
  if (!cms.GetColorDirectoryW(nullptr, folder, &size)) return FALSE;
  auto path = JoinPath(folder, profile);
  if (!path) return FALSE;
  return cms.InstallColorProfileW(nullptr, path->c_str()) ? TRUE : FALSE;
}

void CPrinterObjects::RenameExistingPrinter(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical) {
  const std::u16string name(logical.szPrinterName);
  if (name == physical.szDeviceName && name == physical.szModelName) return;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(physical.szDeviceName, &printer, &all) && !OpenPrinterW(physical.szModelName, &printer, &all))
    return;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed, 0);
  if (needed && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    PRINTER_INFO_2W info;
    std::memcpy(&info, buffer.data(), sizeof info);
    std::u16string newName = name;
    info.pPrinterName = newName.data();
    Sleep(1000);
    std::memcpy(buffer.data(), &info, sizeof info);
    SetPrinterW(printer, 2, buffer.data(), 0);
  }
  ClosePrinter(printer);
}

}  // namespace setupcore
