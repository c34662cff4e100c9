/*
 * Turns the system's version record into the library's OS kinds and answers questions about single
 * Windows releases. TzLu_GetOS reads the record and the 64-bit answer and leaves the decision to
 * os_kind, which depends on its arguments alone; the release tests ask VerifyVersionInfoW instead.
 */
#include "oskind.h"

#include "lu/state.h"
#include "platform/winsysinfo.h"
#include "platform/winwow64.h"

namespace lu {

int os_kind(DWORD platform, DWORD major, DWORD minor, DWORD build, bool wow64) {
  // On 9x the build's high word holds major and minor version: 0x040A07CE gives 0x040A, which is
  // 4.10 and so the WIN98 kind.
  if (platform == kPlatform9x) return (build >> 16) < 0x040A ? TZLU_OS_WIN95 : TZLU_OS_WIN98;
  if (platform != kPlatformNT || major < 4) return TZLU_OS_UNKNOWN;
  if (major == 4) return minor == 0 ? TZLU_OS_NT40 : TZLU_OS_UNKNOWN;
  if (major == 5 && minor > 2) return TZLU_OS_UNKNOWN;
  if (major == 5 && minor < 2) return TZLU_OS_WIN2000;
  // Reached by 5.2 and by every major version above 5; only here does wow64 matter.
  return wow64 ? TZLU_OS_WIN64 : TZLU_OS_WIN2000;
}

// The callers were 32-bit programs; the platform answers for the system.
bool system_is_64bit() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace lu

int TzLu_GetOS() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return TZLU_OS_UNKNOWN;
  return lu::os_kind(v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber, lu::system_is_64bit());
}

BOOL TzLu_IsWinVistaOrLater() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(&v) && v.dwMajorVersion > 5;
}

namespace {

bool version_is(DWORD major, DWORD minor, BYTE productType, BYTE productCondition) {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  v.wProductType = productType;
  ULONGLONG mask = 0;
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_EQUAL);
  // Workstation is the lowest product type, so VER_GREATER accepts domain controllers and servers
  // alike.
  mask = VerSetConditionMask(mask, VER_PRODUCT_TYPE, productCondition);
  return VerifyVersionInfoW(&v, VER_MAJORVERSION | VER_MINORVERSION | VER_PRODUCT_TYPE, mask) != FALSE;
}

}  // namespace

int TzLu_IsWinVista() { return version_is(6, 0, VER_NT_WORKSTATION, VER_EQUAL) ? 1 : 0; }
int TzLu_IsWin7() { return version_is(6, 1, VER_NT_WORKSTATION, VER_EQUAL) ? 1 : 0; }
int TzLu_IsWinServer2008() {
  return version_is(6, 0, VER_NT_WORKSTATION, VER_GREATER) || version_is(6, 1, VER_NT_WORKSTATION, VER_GREATER) ? 1 : 0;
}
