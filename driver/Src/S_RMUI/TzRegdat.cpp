#include "TzRegdat.h"

#include "platform/winspool.h"
#include "psmem.h"

namespace {
template <class Query>
void* Ask(Query query) {
  DWORD needed = 0;
  query(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  BYTE* buffer = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
  if (!buffer) return nullptr;
  DWORD again = 0;
  if (!query(buffer, needed, &again)) {
    psmem_memfree(buffer, __FILE__, __LINE__);
    return nullptr;
  }
  return buffer;
}
}  // namespace

void* tzRegdat_GetPrinterInfo(HANDLE printer, DWORD level) {
  if (!printer) return nullptr;
  return Ask([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, level, b, n, need); });
}

void* tzRegdat_GetDriverInfo(HANDLE printer, DWORD level) {
  if (!printer) return nullptr;
  return Ask([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(printer, nullptr, level, b, n, need); });
}

void tzRegdat_FreeBuffer(void* buffer) {
  if (buffer) psmem_memfree(buffer, __FILE__, __LINE__);
}
