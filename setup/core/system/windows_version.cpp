/*
 * Version questions are put to VerifyVersionInfoW as conditions, and the answers become small
 * integer codes. The version code comes from trying thresholds, the environment code from the
 * version code and the WOW64 question, and the suffix from the environment code. Nothing is cached
 * between calls.
 */
#include "system/windows_version.h"

#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "platform/winsysinfo.h"
#include "platform/winwow64.h"

namespace setupcore {

bool IsWindowsVersionAtLeast(unsigned major, unsigned minor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  // The minor version decides only when the major ones are equal, so 10.0 passes a test for 6.2.
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
}

int GetWindowsVersionCode() {
  struct Step {
    unsigned major, minor;
    int code;
  };
  // Newest first, since the first match wins: 6.3 also meets 6.1 and 6.0 but must give 62.
  static constexpr Step kSteps[] = {{10, 0, 100}, {6, 2, 62}, {6, 1, 61}, {6, 0, 60}, {5, 1, 51}};
  for (const Step& s : kSteps)
    if (IsWindowsVersionAtLeast(s.major, s.minor)) return s.code;
  return 0;
}

bool IsWow64() {
  using IsWow64Fn = BOOL (*)(HANDLE, BOOL*);
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (!kernel) return false;
  auto fn = reinterpret_cast<IsWow64Fn>(GetProcAddress(kernel, "IsWow64Process"));
  BOOL wow = FALSE;
  const bool answered = fn && fn(GetCurrentProcess(), &wow);
  // Released only after the call, because `fn` points into this module.
  FreeLibrary(kernel);
  return answered && wow != FALSE;
}

int GetEnvironmentCode() {
  // The lowest code above 0 is 51, so in effect only code 0 gives 128.
  if (GetWindowsVersionCode() <= 50) return 128;
  return IsWow64() ? 6 : 3;
}

bool IsServerOs() {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  info.wProductType = VER_NT_WORKSTATION;
  const ULONGLONG mask = VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
  // The error code tells a real mismatch from a failed query, which does not count as a server.
  return !VerifyVersionInfoW(&info, VER_PRODUCT_TYPE, mask) && GetLastError() == ERROR_OLD_WIN_VERSION;
}

const char16_t* EnvironmentSuffix(int environmentCode) {
  switch (environmentCode) {
    case 3: return u"x863";
    case 6: return u"x643";
    default: return u"";
  }
}

}  // namespace setupcore
