#include "search/os_version.h"

#include <cstdint>

#include "platform/winmodule.h"

namespace probe {
namespace {

// Asks the long record first, then the short one.
bool readVersion(OSVERSIONINFOEXW* v, bool* extended) {
  *v = OSVERSIONINFOEXW{};
  v->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(v))) {
    *extended = true;
    return true;
  }
  *v = OSVERSIONINFOEXW{};
  v->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  *extended = false;
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(v)) != FALSE;
}

// A missing function or a failing call counts as not under WOW64.
bool underWow64() {
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (!kernel) return false;
  using IsWow64Fn = BOOL (*)(HANDLE, BOOL*);
  auto fn = reinterpret_cast<IsWow64Fn>(GetProcAddress(kernel, "IsWow64Process"));
  BOOL wow = FALSE;
  // The pseudo handle of the calling process.
  HANDLE self = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  bool result = fn && fn(self, &wow) && wow;
  FreeLibrary(kernel);
  return result;
}

int32_t windows9x(const OSVERSIONINFOEXW& v) {
  if (v.dwMajorVersion != 4) return 0;
  switch (v.dwMinorVersion) {
    case 0:
      return 1;
    case 10:
      return (v.dwBuildNumber >> 16) == 0x045A ? 3 : 2;
    case 90:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

int32_t OsVersionCodeOf(const OSVERSIONINFOEXW& v, bool extended) {
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return windows9x(v);
  if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
  const bool workstation = extended && v.wProductType == VER_NT_WORKSTATION;
  const bool personal = extended && (v.wSuiteMask & VER_SUITE_PERSONAL) != 0;
  const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
  if (major < 3) return 0;
  if (major == 3) return minor == 51 ? 11 : 0;
  if (major == 4) return 12;
  if (major == 5) {
    switch (minor) {
      case 0:
        return workstation ? 13 : 14;
      case 1:
        return personal ? 15 : 16;
      case 2:
        if (!workstation) return 17;
        return personal ? 15 : 16;
      default:
        return 255;
    }
  }
  if (major == 6 && minor == 0) return workstation ? 18 : 19;
  if (major == 6 && minor == 1) return workstation ? 20 : 21;
  return 255;
}

int32_t PnpOsVersionCodeOf(const OSVERSIONINFOEXW& v, bool extended, bool wow64) {
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return windows9x(v);
  if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
  const bool workstation = extended && v.wProductType == VER_NT_WORKSTATION;
  const bool personal = extended && (v.wSuiteMask & VER_SUITE_PERSONAL) != 0;
  const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
  if (major == 3) return minor == 51 ? 11 : 0;
  if (major == 4) return 12;
  if (major == 5 && minor < 2) return OsVersionCodeOf(v, extended);
  if (major == 5 && minor == 2) {
    if (!wow64) return 17;
    if (!workstation) return 103;
    return personal ? 101 : 102;
  }
  if (major == 6 && minor <= 2) {
    const int32_t base = 107 + 2 * static_cast<int32_t>(minor);
    return workstation ? base : base + 1;
  }
  return 0;
}

int32_t GetOSVersion() {
  OSVERSIONINFOEXW v;
  bool extended;
  return readVersion(&v, &extended) ? OsVersionCodeOf(v, extended) : 0;
}

int32_t GetPnpOSVersion() {
  OSVERSIONINFOEXW v;
  bool extended;
  if (!readVersion(&v, &extended)) return 0;
  // WOW64 matters only for 5.2; the look-up loads a library.
  const bool wow64 = v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 5 &&
                     v.dwMinorVersion == 2 && underWow64();
  return PnpOsVersionCodeOf(v, extended, wow64);
}

}  // namespace probe
