/*
 * Fetches data of varying size from the spooler: whole information structures, and printer-data
 * values split over several numbered values. The structures come through one helper that first
 * asks for the size and then for the data. A chunked value is a "<base>Size" DWORD plus chunks
 * numbered from 1, and reader and writer derive the same chunk count from that size. New buffers
 * come from psmem and must go back to it.
 */
#include "TzRegdat.h"

#include <string>

#include "platform/winspool.h"
#include "psmem.h"

namespace {
template <class Query>
void* Ask(Query query) {
  // The first call only reports the bytes needed, so its result is ignored; a size still 0 means
  // there is nothing to fetch. If the data outgrows that size before the second call, that call
  // fails and the buffer is freed.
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

namespace {

const char16_t* ChunkBase(int index) {
  switch (index) {
    case 0: return u"FontSubTable";
    case 1: return u"SysTTFontList";
    case 2: return u"PrinterData";
    default: return nullptr;
  }
}

std::u16string Numbered(const char16_t* base, DWORD n) {
  std::u16string s(base);
  for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
  return s;
}

}  // namespace

int tzRegdat_ReadChunkedValue(HANDLE printer, DWORD* size, int index, void** buffer, int givenBuffer) {
  const char16_t* base = ChunkBase(index);
  if (!printer || !size || !buffer || !base || (givenBuffer && !*buffer)) return 0;
  const DWORD capacity = givenBuffer ? *size : 0;
  if (!givenBuffer) *buffer = nullptr;
  DWORD total = 0, type = 0, needed = 0;
  const std::u16string sizeName = std::u16string(base) + u"Size";
  if (GetPrinterDataW(printer, sizeName.c_str(), &type, reinterpret_cast<LPBYTE>(&total), 4, &needed) !=
          ERROR_SUCCESS ||
      needed != 4 || total == 0)
    return 0;
  // The stored size is checked before it is rounded up: near 4 GiB the
  // rounding wraps to no chunks at all.
  if (total > TZ_CHUNK_BYTES * (TZ_CHUNK_LIMIT - 1) || (givenBuffer && total > capacity)) return 0;
  // Rounds up: 2000 bytes give (2000 + 767) / 768 = 3 chunks, of 768, 768 and 464 bytes.
  const DWORD chunks = (total + TZ_CHUNK_BYTES - 1) / TZ_CHUNK_BYTES;
  BYTE* out = givenBuffer ? static_cast<BYTE*>(*buffer) : static_cast<BYTE*>(psmem_memalloc(total, __FILE__, __LINE__));
  if (!out) return 0;
  for (DWORD k = 1; k <= chunks; ++k) {
    const DWORD want = k < chunks ? TZ_CHUNK_BYTES : total - TZ_CHUNK_BYTES * (chunks - 1);
    const std::u16string name = Numbered(base, k);
    DWORD got = 0;
    // Each chunk must have exactly the expected length. The caller's variables receive the result
    // only after the last chunk, but a buffer the caller gave may already hold the first chunks
    // when this fails.
    if (GetPrinterDataW(printer, name.c_str(), &type, out + TZ_CHUNK_BYTES * (k - 1), want, &got) != ERROR_SUCCESS ||
        got != want) {
      if (!givenBuffer) psmem_memfree(out, __FILE__, __LINE__);
      return 0;
    }
  }
  *buffer = out;
  *size = total;
  return 1;
}

int tzRegdat_WriteChunkedValue(HANDLE printer, const void* data, DWORD size, int index) {
  const char16_t* base = ChunkBase(index);
  // The upper bound, 768 * 99 = 76032 bytes, is the reader's too, so no value is stored that the
  // reader would refuse for its size.
  if (!printer || !data || size == 0 || !base || size > TZ_CHUNK_BYTES * (TZ_CHUNK_LIMIT - 1)) return 0;
  const DWORD chunks = (size + TZ_CHUNK_BYTES - 1) / TZ_CHUNK_BYTES;
  const std::u16string sizeName = std::u16string(base) + u"Size";
  DWORD total = size;
  if (SetPrinterDataW(printer, sizeName.c_str(), REG_DWORD, reinterpret_cast<LPBYTE>(&total), 4) != ERROR_SUCCESS)
    return 0;
  const BYTE* in = static_cast<const BYTE*>(data);
  for (DWORD k = 1; k <= chunks; ++k) {
    const DWORD n = k < chunks ? TZ_CHUNK_BYTES : size - TZ_CHUNK_BYTES * (chunks - 1);
    const std::u16string name = Numbered(base, k);
    if (SetPrinterDataW(printer, name.c_str(), REG_BINARY, const_cast<LPBYTE>(in + TZ_CHUNK_BYTES * (k - 1)), n) !=
        ERROR_SUCCESS)
      return 0;
  }
  return 1;
}
