#include "platform/winshutdown.h"

#include <memory>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "platform/pendingrename.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winsecurity.h"
#include "platform/winwow64.h"

namespace {

// The calling process's token: it carries nothing, the answers come from
// IsUserAnAdmin when asked.
struct Token : pel::kernel::KernelObject {};

constexpr DWORD kShutdownLuid = 19;  // the value Windows gives it

}  // namespace

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
  if (!token) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *token = nullptr;
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  HANDLE h = pel::kernel::handle_insert(std::make_shared<Token>());
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *token = h;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL LookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, LUID* luid) {
  if (!name || !luid || (system && *system)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (std::u16string_view(name, pel::wide_length(name)) != std::u16string_view(SE_SHUTDOWN_NAME)) {
    SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
  }
  *luid = LUID{kShutdownLuid, 0};
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* newState, DWORD, TOKEN_PRIVILEGES*,
                           DWORD* returnLength) {
  if (!pel::kernel::handle_as<Token>(token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!disableAll && !newState) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (returnLength) *returnLength = 0;
  SetLastError(IsUserAnAdmin() ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}

BOOL ExitWindowsEx(UINT flags, DWORD) {
  if ((flags & ~EWX_FORCE) != EWX_REBOOT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!IsUserAnAdmin()) {
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
  }
  // The restart of this platform is its start-up step; failed operations are
  // dropped there as at a real start.
  std::vector<std::string> failures;
  if (DWORD r = pel::run_pending_renames(failures)) {
    SetLastError(r);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
