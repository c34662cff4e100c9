// Restarting the machine and the shutdown privilege. The machine itself is
// never restarted: this platform's restart is what `pelplat boot` does at
// start-up, carrying out the renames put off until then.
#pragma once
#include "platform/wintypes.h"

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};

struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
};

constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD SE_PRIVILEGE_ENABLED = 0x00000002;
#define SE_SHUTDOWN_NAME u"SeShutdownPrivilege"

constexpr UINT EWX_LOGOFF = 0x0;
constexpr UINT EWX_SHUTDOWN = 0x1;
constexpr UINT EWX_REBOOT = 0x2;
constexpr UINT EWX_FORCE = 0x4;
constexpr UINT EWX_POWEROFF = 0x8;
constexpr DWORD SHTDN_REASON_MAJOR_APPLICATION = 0x00040000;
constexpr DWORD SHTDN_REASON_MINOR_INSTALLATION = 0x00000002;
constexpr DWORD SHTDN_REASON_FLAG_PLANNED = 0x80000000;

// A token handle for the calling process (close it with CloseHandle);
// `process` must be GetCurrentProcess().
BOOL OpenProcessToken(HANDLE process, DWORD desiredAccess, HANDLE* token);
// Only SeShutdownPrivilege is known (`system` must be null);
// ERROR_NO_SUCH_PRIVILEGE for any other name.
BOOL LookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, LUID* luid);
// Succeeds for a token of OpenProcessToken. The last error is ERROR_SUCCESS
// for an administrator (IsUserAnAdmin), else ERROR_NOT_ALL_ASSIGNED, as for a
// Windows user who lacks the privilege. Nothing else changes.
BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* newState, DWORD bufferLength,
                           TOKEN_PRIVILEGES* previousState, DWORD* returnLength);
// EWX_REBOOT only (EWX_FORCE may be added): for an administrator, carries out
// the renames put off until start-up as `pelplat boot` does and answers TRUE
// (operations that fail are dropped, as Windows does); otherwise FALSE with
// ERROR_PRIVILEGE_NOT_HELD and nothing done. Other flags: ERROR_NOT_SUPPORTED.
BOOL ExitWindowsEx(UINT flags, DWORD reason);
