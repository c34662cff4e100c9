// A stand-in for the outside bi-level compressor: it "compresses" a bitmap
// to one byte per line, each the line's first byte. Built once whole and
// once without its free entry.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace {
struct Work {
  LONG bytesPerLine = 0;
  std::vector<BYTE> out;
};
}  // namespace

PEL_EXPORT void* tzcmp_LoadCompress() { return std::getenv("TZCMP_DOUBLE_REFUSE") ? nullptr : new Work; }
PEL_EXPORT int tzcmp_InitBitmap(void* handle, int mode, LONG, LONG, LONG bytesPerLine) {
  if (mode != 1 || bytesPerLine <= 0) return 1;
  static_cast<Work*>(handle)->bytesPerLine = bytesPerLine;
  return 0;
}
PEL_EXPORT int tzcmp_CompressBitmap(void* handle, const BYTE* data, LONG height, DWORD* size) {
  Work* w = static_cast<Work*>(handle);
  w->out.clear();
  for (LONG y = 0; y < height; ++y) w->out.push_back(data[y * w->bytesPerLine]);
  *size = static_cast<DWORD>(w->out.size());
  return 0;
}
PEL_EXPORT int tzcmp_GetBitmap(void* handle, BYTE* data) {
  const Work* w = static_cast<Work*>(handle);
  std::memcpy(data, w->out.data(), w->out.size());
  return 0;
}
PEL_EXPORT int tzcmp_FinishBitmap(void*) { return 0; }
#ifndef TZCMP_DOUBLE_PARTIAL
PEL_EXPORT int tzcmp_FreeCompress(void* handle) {
  delete static_cast<Work*>(handle);
  return 0;
}
#endif
