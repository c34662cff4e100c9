#include "spoolenum.h"

#include "platform/winspool.h"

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

bool enum_drivers3(std::vector<BYTE>& buffer, DWORD& count) {
  return enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
    return EnumPrinterDriversW(nullptr, nullptr, 3, b, size, needed, n);
  }, buffer, count);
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
