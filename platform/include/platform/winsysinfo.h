// User, machine and system-version queries. The version is a setting of the
// platform; the Windows and system folders are both the machine-state root
// folder.
#pragma once
#include "platform/ntstatus.h"
#include "platform/wintypes.h"

constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD UNLEN = 256;

// The login name of the real user id. `size` holds the buffer's characters;
// it answers the characters written with the terminator, or (FALSE,
// ERROR_INSUFFICIENT_BUFFER) the size needed.
BOOL GetUserNameW(WCHAR* buffer, DWORD* size);
// The host name's first label, at most 15 characters. `size` in characters:
// on success the length without the terminator; too small: ERROR_BUFFER_OVERFLOW
// and the size needed with the terminator.
BOOL GetComputerNameW(WCHAR* buffer, DWORD* size);

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276, "OSVERSIONINFOW is 276 bytes");

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "OSVERSIONINFOEXW is 284 bytes");

typedef OSVERSIONINFOW RTL_OSVERSIONINFOW;
typedef OSVERSIONINFOEXW RTL_OSVERSIONINFOEXW;

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;
constexpr DWORD VER_MINORVERSION = 0x01;
constexpr DWORD VER_MAJORVERSION = 0x02;
constexpr DWORD VER_BUILDNUMBER = 0x04;
constexpr DWORD VER_PLATFORMID = 0x08;
constexpr DWORD VER_SERVICEPACKMINOR = 0x10;
constexpr DWORD VER_SERVICEPACKMAJOR = 0x20;
constexpr DWORD VER_SUITENAME = 0x40;
constexpr DWORD VER_PRODUCT_TYPE = 0x80;
constexpr BYTE VER_EQUAL = 1;
constexpr BYTE VER_GREATER = 2;
constexpr BYTE VER_GREATER_EQUAL = 3;
constexpr BYTE VER_LESS = 4;
constexpr BYTE VER_LESS_EQUAL = 5;
constexpr BYTE VER_AND = 6;
constexpr BYTE VER_OR = 7;

// The version every caller sees, from config/platform.ini under the root:
//   [System]
//   Version = 6.1            major.minor, 5.0 or later (default 10.0)
//   Build = 7601             (default: the last build of that version)
//   ProductType = server     workstation, server or domaincontroller
//   ServicePack = 1          service pack major number (default 0)
// A value that cannot be read, or a version before 5.0 (those branches of the
// callers are not built), counts as unset. Always the NT platform.
constexpr DWORD PEL_VERSION_MAJOR = 10;
constexpr DWORD PEL_VERSION_MINOR = 0;
constexpr DWORD PEL_VERSION_BUILD = 19045;

// The size field must be 276 or 284 (the EX form also gets its extra fields).
BOOL GetVersionExW(OSVERSIONINFOW* info);
// The same answer; STATUS_INVALID_PARAMETER for another size.
NTSTATUS RtlGetVersion(RTL_OSVERSIONINFOW* info);
// Compares the version with `info` by the conditions in `conditionMask`:
// major, minor and service pack compare as one version number, the others
// each by itself. Not met: FALSE with ERROR_OLD_WIN_VERSION.
BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask, ULONGLONG conditionMask);
ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition);

// The root folder (PEL_ROOT), without a trailing '/'. Answers the length, or
// the size needed with the terminator when `size` is too small; 0 on failure.
UINT GetWindowsDirectoryW(WCHAR* buffer, UINT size);
UINT GetSystemDirectoryW(WCHAR* buffer, UINT size);
