// A stand-in for the job-monitor library: it answers with the job
// identifier named by MONITOR_DOUBLE_JOBID (ASCII, "J0001" when unset) and
// notes each call in the file named by MONITOR_DOUBLE_LOG.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace {

void Note(const char* what) {
  const char* path = std::getenv("MONITOR_DOUBLE_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", what);
    std::fclose(f);
  }
}

}  // namespace

PEL_EXPORT BOOL Quaylib_SetLogMethodW(void (*)(const WCHAR*)) { return TRUE; }
PEL_EXPORT uintptr_t Quaylib_Init(DWORD) {
  Note("init");
  return 7;
}
PEL_EXPORT BOOL Quaylib_Uninit(uintptr_t) {
  Note("uninit");
  return TRUE;
}
PEL_EXPORT const WCHAR* Quaylib_GetClientIdW(uintptr_t) { return u"PEL"; }
PEL_EXPORT BOOL Quaylib_GetJobIdW(uintptr_t, WCHAR* buffer, DWORD size) {
  const char* id = std::getenv("MONITOR_DOUBLE_JOBID");
  if (!id) id = "J0001";
  const size_t n = std::strlen(id);
  if (n + 1 > size) return FALSE;
  for (size_t i = 0; i <= n; ++i) buffer[i] = static_cast<unsigned char>(id[i]);
  return TRUE;
}
PEL_EXPORT BOOL Quaylib_SetW(uintptr_t, const void*) {
  Note("set");
  return TRUE;
}
PEL_EXPORT BOOL Quaylib_Send(uintptr_t) {
  Note("send");
  return TRUE;
}
