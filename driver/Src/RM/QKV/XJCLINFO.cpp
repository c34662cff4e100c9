/*
 * Fills the library's job record from a monitor job and strips text for use inside a quoted PJL
 * string.
 */
#include "XJCLINFO.h"

#include "Quaylib.h"

bool XJclInfo_ToLibraryJob(const MONITORJOBINFO* job, QUAYLIBJOBINFO* out) {
  // When false is returned, out is left untouched.
  if (!job || !out || job->kind != 0) return false;
  if (!job->portName || !job->documentName || !job->modelName || !job->printerName || !job->userName) return false;
  *out = QUAYLIBJOBINFO{};
  out->kind = 0;
  out->value = static_cast<DWORD>(job->jobFlags);
  out->count = 1;
  out->text1 = job->portName;
  out->text2 = job->documentName;
  out->text3 = job->printerName;
  out->text4 = job->userName;
  out->text5 = job->modelName;
  return true;
}

void XJclInfo_PjlSafeText(const char* text, char* out, size_t bytes) {
  if (!out || bytes == 0) return;
  size_t n = 0;
  // n + 1 keeps room for the terminator: with bytes 4, the input ab"cd becomes abc.
  for (; text && *text && n + 1 < bytes; ++text) {
    const auto c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c == 0x7F || c == '"') continue;
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
}
