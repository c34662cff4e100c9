#include "app/osversion.h"

#include <cstring>

namespace {

constexpr DWORD kPlatformWindows9x = 1;
constexpr WORD kSuitePersonal = 0x200;

// Codes of 5.0 and later: workstation, other product types.
UINT ByProduct(const OSVERSIONINFOEXW& v, UINT workstation) {
  return v.wProductType == VER_NT_WORKSTATION ? workstation : workstation + 1;
}

}  // namespace

UINT ClassifyOSVersion(const OSVERSIONINFOEXW& v) {
  const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
  if (v.dwPlatformId == kPlatformWindows9x) {
    if (major != 4) return 0;
    if (minor == 0) return 1;
    if (minor == 10) return (v.dwBuildNumber >> 16) == 0x045A ? 3 : 2;
    if (minor == 90) return 3;
    return 0;
  }
  if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
  if (major > 10) return 255;
  switch (major) {
    case 3: return minor == 51 ? 11 : 0;
    case 4: return 12;
    case 5:
      if (minor == 0) return ByProduct(v, 13);
      if (minor == 1 || (minor == 2 && v.wProductType == VER_NT_WORKSTATION))
        return (v.wSuiteMask & kSuitePersonal) ? 15 : 16;
      if (minor == 2) return 17;
      return 255;
    case 6:
      if (minor <= 3) return ByProduct(v, 18 + 2 * minor);
      return 255;
    case 10: return minor == 0 ? ByProduct(v, 26) : 255;
    default: return 0;
  }
}

UINT GetOSVersionWith(VersionQuery query) {
  OSVERSIONINFOEXW v;
  std::memset(&v, 0, sizeof v);
  v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  if (!query(reinterpret_cast<OSVERSIONINFOW*>(&v))) {
    std::memset(&v, 0, sizeof v);
    v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!query(reinterpret_cast<OSVERSIONINFOW*>(&v))) return 0;
  }
  return ClassifyOSVersion(v);
}

UINT GetOSVersion() { return GetOSVersionWith(GetVersionExW); }

BOOL IsWindows8OrLater() {
  OSVERSIONINFOEXW v;
  std::memset(&v, 0, sizeof v);
  v.dwOSVersionInfoSize = sizeof v;
  v.dwMajorVersion = 6;
  v.dwMinorVersion = 2;
  v.wServicePackMajor = 0;
  ULONGLONG mask = 0;
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&v, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask);
}
