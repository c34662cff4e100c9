// Large printer-data values as a damaged or hostile registry holds them: the
// size value and numbered chunks, each of any type and length, read back by
// both chunked readers. The first byte picks the value and the reader; then
// records of (slot, type, 16-bit length, bytes), slot 0 being the size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "NonDev.h"
#include "TzRegdat.h"
#include "fuzz_printer.h"
#include "psmem.h"

namespace {
HANDLE g_printer = nullptr;

using fuzzprinter::ChunkName;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_printer = fuzzprinter::Open("", "model.ddd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_printer) __builtin_trap();
  static const char16_t* const kBases[] = {u"FontSubTable", u"SysTTFontList", u"PrinterData", u"N_Dev"};
  // The first byte (zero when missing) picks the reader.
  const uint8_t pick = size ? data[0] : 0;
  const int reader = pick & 3;
  const bool given = pick & 4;
  const char16_t* base = kBases[reader];
  std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>> stored;
  for (size_t at = 1; at < size;) {
    const unsigned slot = data[at++];
    const DWORD type = at < size ? data[at++] : 0;
    size_t n = 0;
    for (int i = 0; i < 2 && at < size; ++i) n |= size_t{data[at++]} << (8 * i);
    if (n > size - at) n = size - at;
    const std::u16string name = ChunkName(base, slot);
    std::vector<BYTE> bytes(data + at, data + at + n);
    at += n;
    if (SetPrinterDataW(g_printer, name.c_str(), type, bytes.data(), static_cast<DWORD>(bytes.size())) ==
        ERROR_SUCCESS)
      stored[name] = {type, std::move(bytes)};
  }
  const LONG live = psmem_GetLiveCount();
  BYTE* out = nullptr;
  DWORD got = 0;
  int ok = 0;
  std::vector<BYTE> own(3 * TZ_CHUNK_BYTES);
  if (reader == 3) {
    ok = NonDev_ReadPrinterDataChunks(g_printer, &out, &got);
  } else if (given) {
    void* buffer = own.data();
    got = static_cast<DWORD>(own.size());
    ok = tzRegdat_ReadChunkedValue(g_printer, &got, reader, &buffer, 1);
    if (ok && buffer != own.data()) __builtin_trap();
    if (ok) out = own.data();
  } else {
    void* buffer = nullptr;
    ok = tzRegdat_ReadChunkedValue(g_printer, &got, reader, &buffer, 0);
    out = static_cast<BYTE*>(buffer);
  }
  if (ok) {
    // A value read is the stored size's worth of the stored chunks, in order.
    const auto& sizeValue = stored[ChunkName(base, 0)].second;
    DWORD total = 0;
    if (sizeValue.size() != 4) __builtin_trap();
    std::memcpy(&total, sizeValue.data(), 4);
    std::vector<BYTE> expected;
    for (unsigned k = 1; expected.size() < total; ++k) {
      auto it = stored.find(ChunkName(base, k));
      if (it == stored.end()) __builtin_trap();
      expected.insert(expected.end(), it->second.second.begin(), it->second.second.end());
    }
    if (got != total || expected.size() != total || std::memcmp(out, expected.data(), total) != 0) __builtin_trap();
    if (out != own.data()) psmem_memfree(out, __FILE__, __LINE__);
  } else if (psmem_GetLiveCount() != live) {
    __builtin_trap();  // a refused value leaves nothing allocated
  }
  for (const auto& [name, value] : stored) DeletePrinterDataW(g_printer, name.c_str());
  return 0;
}
