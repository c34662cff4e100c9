#include "printers/printer_naming.h"

#include "platform/winerror.h"
#include "platform/winspool.h"
#include "printer_records.h"
#include "config/text_util.h"

namespace probe {

namespace {

// The first `n` units, never half a surrogate pair.
std::u16string cut(const std::u16string& text, size_t n) {
  if (text.size() <= n) return text;
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

std::u16string number(int n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

std::u16string DriverTypeSuffix(uint32_t type) {
  switch (type) {
    case PELSETUP_DRIVER_PS_COLOR: return u" PS";
    case PELSETUP_DRIVER_FAX:
    case PELSETUP_DRIVER_UFAX: return u" FAX";
    case PELSETUP_DRIVER_PCL_V4: return u" V4";
    case PELSETUP_DRIVER_PS_J2: return u" PS J2";
    case PELSETUP_DRIVER_PS_H2: return u" PS H2";
    case PELSETUP_DRIVER_VPDL: return u" VPDL";
    case PELSETUP_DRIVER_PS_H3: return u" PS H3";
    case PELSETUP_DRIVER_PS_J5: return u" PS J5";
    default: return u"";
  }
}

namespace {

bool hasPattern(uint32_t type) {
  switch (type) {
    case PELSETUP_DRIVER_PCL:
    case PELSETUP_DRIVER_ART_EX:
    case PELSETUP_DRIVER_HB:
    case PELSETUP_DRIVER_TIFF: return true;
    default: return !DriverTypeSuffix(type).empty();
  }
}

}  // namespace

std::u16string PrinterNameForType(uint32_t type, const std::u16string& device) {
  if (!hasPattern(type)) return device;
  return cut(device, 200) + DriverTypeSuffix(type);
}

std::u16string ShareNameForType(uint32_t type, const std::u16string& device) {
  if (!hasPattern(type)) return device;
  if (type == PELSETUP_DRIVER_TIFF) return cut(device, 12) + u"Plot";
  return cut(device, 70) + DriverTypeSuffix(type);
}

uint32_t IsDefaultDriverType(uint32_t otherTypes, uint32_t mask, uint32_t type) {
  uint32_t outranking = 0;
  switch (type) {
    case PELSETUP_DRIVER_PCL: outranking = 0x100; break;
    case PELSETUP_DRIVER_PS_COLOR: outranking = 0x41 | 0x2900; break;
    case PELSETUP_DRIVER_FAX: outranking = 0x53 | 0x3F00; break;
    case PELSETUP_DRIVER_PCL_V4: outranking = 0x43 | 0x3F00; break;
    case PELSETUP_DRIVER_ART_EX: outranking = 0x2800; break;
    case PELSETUP_DRIVER_PS_J2: outranking = 0x43 | 0x2900; break;
    case PELSETUP_DRIVER_PS_H2: outranking = 0x43 | 0x2B00; break;
    case PELSETUP_DRIVER_PS_H3: outranking = 0x43 | 0x2F00; break;
    case PELSETUP_DRIVER_TIFF: outranking = 0x900; break;
    case PELSETUP_DRIVER_PS_J5:
    case PELSETUP_DRIVER_UFAX: outranking = 0x57 | 0x3F00; break;
    default: return otherTypes;
  }
  return (mask & outranking) ? 0 : 1;
}

std::u16string MakeShareName(const std::u16string& name) {
  std::u16string out;
  for (char16_t c : name)
    if (c != u'\\' && c != u',' && c != u'/') out += c;
  return cut(out, 70);
}

bool SpoolerInstalledPrinters(std::vector<InstalledPrinterName>* out) {
  DWORD needed = 0, count = 0;
  if (EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, nullptr, 0, &needed, &count)) return true;  // none
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    InstalledPrinterName n;
    if (info[i].pPrinterName) n.name = reinterpret_cast<const char16_t*>(info[i].pPrinterName);
    if (info[i].pShareName) n.shareName = reinterpret_cast<const char16_t*>(info[i].pShareName);
    out->push_back(std::move(n));
  }
  return true;
}

int32_t MakeUniquePrinterName(std::u16string base, std::u16string& out, const std::u16string& modelWord,
                              const std::u16string& current, bool store, uint32_t type,
                              const InstalledPrinterSource& installed) {
  if (base.empty()) return 0;
  std::vector<InstalledPrinterName> printers;
  if (!installed || !installed(&printers)) {
    if (store) out = base;
    return 0;
  }
  const std::u16string suffix = DriverTypeSuffix(type);
  std::u16string candidate = base;
  int32_t result = 0;
  for (int n = 1;; ++n) {
    if (EqualsNoCase(candidate, current)) return result;
    bool taken = false;
    for (const InstalledPrinterName& p : printers)
      taken = taken || (!p.name.empty() && EqualsNoCase(p.name, candidate)) ||
              (!p.shareName.empty() && EqualsNoCase(p.shareName, candidate));
    if (!taken) {
      if (store) out = candidate;
      return result;
    }
    result = 1;
    if (!store) return 1;
    if (!suffix.empty())
      for (size_t at; (at = base.find(suffix)) != std::u16string::npos;) base.erase(at, suffix.size());
    candidate = base + suffix + u" (" + (modelWord.empty() ? u"" : modelWord + u" ") + number(n) + u")";
    // The last name made is kept untested.
    if (n + 1 == 5000) {
      out = candidate;
      return 1;
    }
  }
}

}  // namespace probe
