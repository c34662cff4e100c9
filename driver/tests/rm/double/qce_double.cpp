// A stand-in for the outside colour engine: it inverts every byte and keeps
// a log of its calls. Built once whole and once without its convert entry.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace {
std::string g_log;
int g_endAnswer = 0;
constexpr DWORD kHandle = 0x51CE;
}  // namespace

// The test's window into the double.
PEL_EXPORT const char* QceDouble_Log() { return g_log.c_str(); }
PEL_EXPORT void QceDouble_Reset(int endAnswer) {
  g_log.clear();
  g_endAnswer = endAnswer;
}

PEL_EXPORT DWORD QCE_LoadQCE32(const WCHAR* path) {
  size_t n = 0;
  while (path && path[n]) ++n;
  g_log += "load(" + std::to_string(n) + ") ";
  return kHandle;
}
PEL_EXPORT void QCE_FreeQCE32(DWORD handle) { g_log += handle == kHandle ? "free " : "free? "; }
PEL_EXPORT int QCE_CreateParam_Begin32(DWORD handle, BYTE mode) {
  g_log += "begin(" + std::to_string(mode) + ") ";
  return handle == kHandle ? 0 : 1;
}
PEL_EXPORT int QCE_CreateParam32(DWORD handle, const BYTE* pixels, LONG width, LONG height) {
  g_log += "param(" + std::to_string(width) + "x" + std::to_string(height) + "," + std::to_string(pixels[0]) + ") ";
  return handle == kHandle ? 0 : 1;
}
PEL_EXPORT int QCE_CreateParam_End32(DWORD handle) {
  g_log += "end ";
  return handle == kHandle ? g_endAnswer : 2;
}
PEL_EXPORT void QCE_DeleteParam32(DWORD) { g_log += "delete "; }
#ifndef QCE_DOUBLE_PARTIAL
PEL_EXPORT int QCE_ColorConvert32(DWORD handle, const BYTE* source, BYTE* destination, LONG width, LONG height) {
  g_log += "convert ";
  const size_t bytes = size_t(width) * size_t(height) * 3;
  for (size_t i = 0; i < bytes; ++i) destination[i] = static_cast<BYTE>(255 - source[i]);
  return handle == kHandle ? 0 : 1;
}
#endif
