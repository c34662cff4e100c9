/*
 * Names are looked up in lists the spooler fills in two calls: the first, without a buffer, gives
 * the bytes needed, the second fills a buffer of that size. A size of zero counts as an empty list
 * and a failing second call as no match. Port names are compared without regard to case, printer
 * names exactly.
 */
#include "system/spooler_queries.h"

#include <vector>

#include "platform/winspool.h"

namespace setupcore {

namespace {

// Folds A to Z only; other letters, accented ones included, must match exactly.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(const char16_t* a, const std::u16string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  // Both texts must end together, so "LPT1" does not match "LPT1:".
  return !a[i] && i == b.size();
}

// Level 2 records of the local printers, or none.
std::vector<BYTE> localPrinters(DWORD* count) {
  *count = 0;
  DWORD needed = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, count);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, count)) {
    *count = 0;
    return {};
  }
  // The records point to names inside this same buffer, so the caller must keep it while reading
  // them.
  return buffer;
}

}  // namespace

bool PortExists(const std::u16string& name) {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const char16_t* port = ports[i].pPortName;
    if (!port) continue;
    const std::u16string text(port);
    // Passes over empty and all-blank port names, so a blank `name` finds nothing.
    if (text.find_first_not_of(u' ') == std::u16string::npos) continue;
    if (equalNoCase(port, name)) return true;
  }
  return false;
}

bool PrinterExists(const std::u16string& name) {
  DWORD count = 0;
  std::vector<BYTE> buffer = localPrinters(&count);
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (printers[i].pPrinterName && name == printers[i].pPrinterName) return true;
  return false;
}

bool LocalPrintersPresent() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  return needed != 0;
}

}  // namespace setupcore
