// A stand-in for the job-monitoring product's library: it records what the
// driver hands it in a file named by QUAYLIB_DOUBLE_LOG.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace {
// Does nothing unless the variable is set. Each call appends one line, such as "init 3", and
// closes the file, so the line is written out before the driver goes on.
void Note(const char* what, uint32_t a = 0) {
  const char* path = std::getenv("QUAYLIB_DOUBLE_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %u\n", what, a);
    std::fclose(f);
  }
}
}  // namespace

PEL_EXPORT BOOL Quaylib_SetLogMethodW(void (*)(const WCHAR*)) { return TRUE; }
PEL_EXPORT uintptr_t Quaylib_Init(DWORD kind) {
  Note("init", kind);
  // 42 is the client value; the log shows "uninit 42" when the driver hands the same one back.
  return std::getenv("QUAYLIB_DOUBLE_REFUSE") ? 0 : 42;
}
PEL_EXPORT BOOL Quaylib_Uninit(uintptr_t c) {
  Note("uninit", static_cast<uint32_t>(c));
  return TRUE;
}
PEL_EXPORT const WCHAR* Quaylib_GetClientIdW(uintptr_t) { return u"CLIENT7"; }
PEL_EXPORT BOOL Quaylib_GetJobIdW(uintptr_t, WCHAR* buffer, DWORD size) {
  const char16_t id[] = u"JOB0001";
  // size counts characters: 7 and the terminator.
  if (size < 8) return FALSE;
  std::memcpy(buffer, id, sizeof id);
  return TRUE;
}
PEL_EXPORT BOOL Quaylib_SetW(uintptr_t, const void* info) {
  uint32_t size = 0, jobSize = 0;
  uint64_t address = 0;
  std::memcpy(&size, info, 4);
  // Byte 1184 of info holds the address of the job record, whose first 4 bytes are its size; the
  // address must be valid during the call.
  std::memcpy(&address, static_cast<const char*>(info) + 1184, 8);
  std::memcpy(&jobSize, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), 4);
  Note("set", size);
  Note("job", jobSize);
  return TRUE;
}
PEL_EXPORT BOOL Quaylib_Send(uintptr_t) {
  Note("send");
  return TRUE;
}
