#include "spoolenum.h"

#include "platform/winspool.h"
#include "wide.h"

namespace lu {

bool enum_printers(DWORD flags, DWORD level, std::vector<BYTE>& buffer, DWORD& count) {
  return enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
    return EnumPrintersW(flags, nullptr, level, b, size, needed, n);
  }, buffer, count);
}

bool enum_drivers(const WCHAR* environment, std::vector<BYTE>& buffer, DWORD& count) {
  return enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
    return EnumPrinterDriversW(nullptr, const_cast<WCHAR*>(environment), 2, b, size, needed, n);
  }, buffer, count);
}

std::optional<std::span<const DRIVER_INFO_3W>> enum_drivers3(std::vector<BYTE>& buffer) {
  DWORD count = 0;
  if (!enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
        return EnumPrinterDriversW(nullptr, nullptr, 3, b, size, needed, n);
      }, buffer, count))
    return std::nullopt;
  if (count == 0) return std::span<const DRIVER_INFO_3W>{};
  return std::span(reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data()), count);
}

const DRIVER_INFO_3W* find_driver(std::span<const DRIVER_INFO_3W> records, std::u16string_view name) {
  for (const DRIVER_INFO_3W& d : records)
    if (same_nocase(view(d.pName), name)) return &d;
  return nullptr;
}

bool enum_ports(std::vector<BYTE>& buffer, DWORD& count) {
  return enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
    return EnumPortsW(nullptr, 2, b, size, needed, n);
  }, buffer, count);
}

bool enum_monitors(std::vector<BYTE>& buffer, DWORD& count) {
  return enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
    return EnumMonitorsW(nullptr, 1, b, size, needed, n);
  }, buffer, count);
}

}  // namespace lu
