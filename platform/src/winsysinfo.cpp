#include "platform/winsysinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "platform/root.h"
#include "platform/winerror.h"
#include "settings.h"

BOOL GetUserNameW(WCHAR* buffer, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long bufSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(bufSize > 0 ? static_cast<size_t>(bufSize) : 16384);
  passwd pw;
  passwd* result = nullptr;
  std::string name;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result)
    name = result->pw_name;
  else
    name = std::to_string(::getuid());  // no entry for this uid (containers)
  std::u16string w;
  if (!pel::kernel::utf8_to_utf16(name, w)) w = std::u16string(name.begin(), name.end());
  DWORD n = pel::kernel::copy_out(w, buffer, *size);
  if (n != w.size() || !buffer) {
    *size = static_cast<DWORD>(w.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *size = n + 1;
  return TRUE;
}

BOOL GetComputerNameW(WCHAR* buffer, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) {
    SetLastError(pel::kernel::error_from_errno(errno));
    return FALSE;
  }
  std::string name(host);
  name = name.substr(0, name.find('.'));
  if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
  std::u16string w(name.begin(), name.end());
  DWORD n = pel::kernel::copy_out(w, buffer, *size);
  if (n != w.size() || !buffer) {
    *size = static_cast<DWORD>(w.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  *size = n;
  return TRUE;
}

namespace {

struct Version {
  DWORD major = PEL_VERSION_MAJOR, minor = PEL_VERSION_MINOR, build = PEL_VERSION_BUILD;
  BYTE productType = VER_NT_WORKSTATION;
  WORD servicePack = 0;
};

bool parse_number(const std::string& text, unsigned long limit, unsigned long& value) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return value <= limit;
}

// The last build of each version, for a setting that names none.
DWORD default_build(DWORD major, DWORD minor) {
  struct Known {
    DWORD major, minor, build;
  } known[] = {{4, 0, 1381}, {5, 0, 2195}, {5, 1, 2600}, {5, 2, 3790}, {6, 0, 6002},
               {6, 1, 7601}, {6, 2, 9200}, {6, 3, 9600}, {10, 0, PEL_VERSION_BUILD}};
  for (const Known& k : known)
    if (k.major == major && k.minor == minor) return k.build;
  return 0;
}

Version configured_version() {
  // One reading of the settings file for the four keys.
  const std::vector<std::string> values =
      pel::settings::platform_values("System", {"Version", "Build", "ServicePack", "ProductType"});
  Version v;
  const std::string& text = values[0];
  size_t dot = text.find('.');
  unsigned long major = 0, minor = 0, n = 0;
  bool versionSet = dot != std::string::npos && parse_number(text.substr(0, dot), 0xFFFF, major) &&
                    parse_number(text.substr(dot + 1), 0xFFFF, minor) && major >= 4;
  if (versionSet) {
    v.major = static_cast<DWORD>(major);
    v.minor = static_cast<DWORD>(minor);
    v.build = default_build(v.major, v.minor);
  }
  if (parse_number(values[1], 0x7FFFFFFF, n)) v.build = static_cast<DWORD>(n);
  if (parse_number(values[2], 0xFFFF, n)) v.servicePack = static_cast<WORD>(n);
  const std::string& type = values[3];
  if (strcasecmp(type.c_str(), "server") == 0) v.productType = VER_NT_SERVER;
  if (strcasecmp(type.c_str(), "domaincontroller") == 0) v.productType = VER_NT_DOMAIN_CONTROLLER;
  return v;
}

bool fill_version(OSVERSIONINFOW* info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)))
    return false;
  const Version v = configured_version();
  DWORD size = info->dwOSVersionInfoSize;
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (v.servicePack) {
    std::string sp = "Service Pack " + std::to_string(v.servicePack);
    std::copy(sp.begin(), sp.end(), info->szCSDVersion);
  }
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
    ex->wProductType = v.productType;
    ex->wServicePackMajor = v.servicePack;
  }
  return true;
}

}  // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (!fill_version(info)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

NTSTATUS RtlGetVersion(RTL_OSVERSIONINFOW* info) {
  return fill_version(info) ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

ULONGLONG VerSetConditionMask(ULONGLONG mask, DWORD typeMask, BYTE condition) {
  for (int bit = 0; bit < 8; ++bit)
    if (typeMask & (1u << bit)) {
      mask &= ~(7ull << (bit * 3));
      mask |= static_cast<ULONGLONG>(condition & 7) << (bit * 3);
    }
  return mask;
}

namespace {

BYTE condition_of(ULONGLONG mask, DWORD type) {
  for (int bit = 0; bit < 8; ++bit)
    if (type == (1u << bit)) return static_cast<BYTE>((mask >> (bit * 3)) & 7);
  return 0;
}

bool compare(int64_t mine, int64_t theirs, BYTE condition) {
  switch (condition) {
    case VER_EQUAL: return mine == theirs;
    case VER_GREATER: return mine > theirs;
    case VER_GREATER_EQUAL: return mine >= theirs;
    case VER_LESS: return mine < theirs;
    case VER_LESS_EQUAL: return mine <= theirs;
    default: return false;
  }
}

}  // namespace

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask, ULONGLONG conditionMask) {
  if (!info || typeMask == 0 || conditionMask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool ok = true;
  // Major, minor, service-pack major and minor form one number, compared by
  // the condition of its highest part present in the mask.
  const DWORD parts[4] = {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR};
  const Version v = configured_version();
  const int64_t mine[4] = {v.major, v.minor, v.servicePack, 0};
  const int64_t theirs[4] = {info->dwMajorVersion, info->dwMinorVersion, info->wServicePackMajor,
                             info->wServicePackMinor};
  int64_t a = 0, b = 0;
  BYTE cond = 0;
  for (int i = 0; i < 4; ++i) {
    a *= 0x10000;
    b *= 0x10000;
    if (typeMask & parts[i]) {
      a += mine[i];
      b += theirs[i];
      if (!cond) cond = condition_of(conditionMask, parts[i]);
    }
  }
  if (cond) ok = compare(a, b, cond);
  if (ok && (typeMask & VER_BUILDNUMBER))
    ok = compare(v.build, info->dwBuildNumber, condition_of(conditionMask, VER_BUILDNUMBER));
  if (ok && (typeMask & VER_PLATFORMID))
    ok = compare(VER_PLATFORM_WIN32_NT, info->dwPlatformId, condition_of(conditionMask, VER_PLATFORMID));
  if (ok && (typeMask & VER_PRODUCT_TYPE))
    ok = compare(v.productType, info->wProductType, condition_of(conditionMask, VER_PRODUCT_TYPE));
  // No product suites here: only an empty suite request is met.
  if (ok && (typeMask & VER_SUITENAME)) ok = info->wSuiteMask == 0;
  if (!ok) {
    SetLastError(ERROR_OLD_WIN_VERSION);
    return FALSE;
  }
  return TRUE;
}

namespace {

UINT root_out(WCHAR* buffer, UINT size) {
  std::u16string w;
  if (!pel::kernel::utf8_to_utf16(pel::root_folder(), w)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return pel::kernel::copy_out(w, buffer, size);
}

}  // namespace

UINT GetWindowsDirectoryW(WCHAR* buffer, UINT size) { return root_out(buffer, size); }
UINT GetSystemDirectoryW(WCHAR* buffer, UINT size) { return root_out(buffer, size); }
