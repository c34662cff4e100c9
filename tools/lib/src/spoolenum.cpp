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

}  // namespace lu
