/*
 * Stores and loads a block of bytes as printer data under a base name: a "<base>Size" DWORD and
 * chunks "<base>1", "<base>2" and so on. The index functions only translate an index into a base
 * name and hand over to the functions that take any name. Both directions cut the block at the
 * same offsets, so the chunk size cannot change without making stored values unreadable.
 */
#include "TzRegdatChunk.h"

#include <string>

#include "platform/winspool.h"
#include "psmem.h"

namespace {

std::u16string Numbered(const WCHAR* base, DWORD k) {
  std::u16string name(base);
  for (char c : std::to_string(k)) name.push_back(static_cast<char16_t>(c));
  return name;
}

// Rounds up, so 768 bytes are one chunk and 769 are two.
DWORD ChunkCount(DWORD size) { return (size + TZREGDAT_CHUNK_BYTES - 1) / TZREGDAT_CHUNK_BYTES; }

}  // namespace

const WCHAR* tzRegdat_ChunkedValueName(int index) {
  switch (index) {
    case 0: return u"FontSubTable";
    case 1: return u"SysTTFontList";
    case 2: return u"PrinterData";
    default: return nullptr;
  }
}

int tzRegdat_ReadChunks(HANDLE printer, const WCHAR* base, DWORD* size, BYTE** buffer, BOOL givenBuffer) {
  if (!printer || !base || !size || !buffer) return 0;
  // The capacity has to be taken before *size is cleared below, since the same variable carries it
  // in and the stored size out.
  const DWORD capacity = givenBuffer ? *size : 0;
  if (givenBuffer && !*buffer) return 0;
  if (!givenBuffer) *buffer = nullptr;
  *size = 0;
  DWORD total = 0, type = 0, needed = 0;
  const std::u16string sizeName = std::u16string(base) + u"Size";
  if (GetPrinterDataW(printer, sizeName.c_str(), &type, reinterpret_cast<BYTE*>(&total), sizeof total, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof total || total == 0)
    return 0;
  const DWORD chunks = ChunkCount(total);
  if (chunks > TZREGDAT_MAX_CHUNKS) return 0;
  if (givenBuffer && total > capacity) return 0;
  BYTE* data = givenBuffer ? *buffer : static_cast<BYTE*>(psmem_memalloc(total, __FILE__, __LINE__));
  if (!data) return 0;
  for (DWORD k = 1; k <= chunks; ++k) {
    const DWORD offset = (k - 1) * TZREGDAT_CHUNK_BYTES;
    // Only the last chunk may be short: for 2000 bytes chunk 3 starts at offset 1536 and must hold
    // 464.
    const DWORD want = k < chunks ? TZREGDAT_CHUNK_BYTES : total - offset;
    needed = 0;
    // A chunk of another length than the size value promises is damage, not data.
    if (GetPrinterDataW(printer, Numbered(base, k).c_str(), &type, data + offset, want, &needed) != ERROR_SUCCESS ||
        needed != want) {
      if (!givenBuffer) psmem_memfree(data, __FILE__, __LINE__);
      return 0;
    }
  }
  // A new block is handed out only once every chunk has been read, so after a failure the caller
  // finds null and size 0.
  if (!givenBuffer) *buffer = data;
  *size = total;
  return 1;
}

int tzRegdat_WriteChunks(HANDLE printer, const WCHAR* base, const void* data, DWORD size) {
  if (!printer || !base || !data || size == 0) return 0;
  const DWORD chunks = ChunkCount(size);
  if (chunks > TZREGDAT_MAX_CHUNKS) return 0;
  const std::u16string sizeName = std::u16string(base) + u"Size";
  DWORD total = size;
  // The size is written before the chunks; when a later write fails, the values written so far
  // stay in place.
  if (SetPrinterDataW(printer, sizeName.c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&total), sizeof total) !=
      ERROR_SUCCESS)
    return 0;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  for (DWORD k = 1; k <= chunks; ++k) {
    const DWORD offset = (k - 1) * TZREGDAT_CHUNK_BYTES;
    const DWORD n = k < chunks ? TZREGDAT_CHUNK_BYTES : size - offset;
    if (SetPrinterDataW(printer, Numbered(base, k).c_str(), REG_BINARY, const_cast<BYTE*>(bytes + offset), n) !=
        ERROR_SUCCESS)
      return 0;
  }
  return 1;
}

int tzRegdat_ReadChunkedValue(HANDLE printer, DWORD* size, int index, BYTE** buffer, BOOL givenBuffer) {
  const WCHAR* base = tzRegdat_ChunkedValueName(index);
  if (!base) {
    // An unknown index leaves a null buffer, as the other failures of a read into a new block do.
    if (buffer && !givenBuffer) *buffer = nullptr;
    return 0;
  }
  return tzRegdat_ReadChunks(printer, base, size, buffer, givenBuffer);
}

int tzRegdat_WriteChunkedValue(HANDLE printer, const void* data, DWORD size, int index) {
  const WCHAR* base = tzRegdat_ChunkedValueName(index);
  return base ? tzRegdat_WriteChunks(printer, base, data, size) : 0;
}
