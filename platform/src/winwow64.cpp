#include "platform/winwow64.h"

#include <sys/utsname.h>

#include <cstring>

#include "kernel_internal.h"
#include "platform/winerror.h"

namespace {

HANDLE current_process() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

bool system_is_64_bit() {
  struct utsname u;
  if (::uname(&u) != 0) return sizeof(void*) == 8;
  // x86_64, aarch64, ppc64le, riscv64, loongarch64 ...; s390x is the one
  // 64-bit machine name without "64".
  return std::strstr(u.machine, "64") != nullptr || std::strcmp(u.machine, "s390x") == 0;
}

}  // namespace

HANDLE GetCurrentProcess() { return current_process(); }

BOOL IsWow64Process(HANDLE process, BOOL* wow64) {
  if (!wow64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (process != current_process() && !pel::kernel::handle_get(process)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *wow64 = system_is_64_bit() ? TRUE : FALSE;
  return TRUE;
}

BOOL Wow64DisableWow64FsRedirection(void** oldValue) {
  if (oldValue) *oldValue = nullptr;
  return TRUE;
}

BOOL Wow64RevertWow64FsRedirection(void*) { return TRUE; }

BOOLEAN Wow64EnableWow64FsRedirection(BOOLEAN) { return 1; }
