// A stored font substitution table of any bytes, as the printer-data writer
// lays it out (the size value and 768-byte chunks), read back and searched
// for faces it names and does not name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "fuzz_printer.h"
#include "psmem.h"

namespace {
HANDLE g_printer = nullptr;

std::u16string Name(unsigned k) { return fuzzprinter::ChunkName(u"FontSubTable", k); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_printer = fuzzprinter::Open("", "model.ddd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_printer) __builtin_trap();
  DWORD total = static_cast<DWORD>(size);
  SetPrinterDataW(g_printer, Name(0).c_str(), REG_DWORD, reinterpret_cast<LPBYTE>(&total), 4);
  DWORD chunks = 0;
  for (size_t at = 0; at < size; at += TZ_CHUNK_BYTES) {
    const DWORD n = static_cast<DWORD>(size - at < TZ_CHUNK_BYTES ? size - at : TZ_CHUNK_BYTES);
    SetPrinterDataW(g_printer, Name(++chunks).c_str(), REG_BINARY, const_cast<uint8_t*>(data + at), n);
  }
  const LONG live = psmem_GetLiveCount();
  if (WCHAR* table = tzRegdat_GetFontSubTable(g_printer)) {
    // The stored table's first face, a face it cannot hold and the empty one.
    std::u16string first;
    for (size_t i = 0; i + 1 < size; i += 2) {
      char16_t c;
      std::memcpy(&c, data + i, 2);
      if (!c) break;
      first.push_back(c);
    }
    for (const std::u16string& face : {first, std::u16string(u"\uFFFF no such face"), std::u16string()}) {
      const WCHAR* device = tzRegdat_FindFontSub(table, face.c_str());
      if (device) (void)std::char_traits<char16_t>::length(device);
    }
    psmem_memfree(table, __FILE__, __LINE__);
  }
  if (psmem_GetLiveCount() != live) __builtin_trap();
  for (DWORD k = 0; k <= chunks; ++k) DeletePrinterDataW(g_printer, Name(k).c_str());
  return 0;
}
