#include "platform/winiprofile.h"

#include <cstring>
#include <string>
#include <vector>

#include "casefold.h"
#include "platform/regtypes.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winprofile.h"
#include "platform/winreg.h"

namespace {

// The user-hive key of a mapped section, or null for one kept in WIN.INI.
const char16_t* mapped_key(LPCWSTR section) {
  if (!section) return nullptr;
  std::u16string_view s(section, pel::wide_length(section));
  if (pel::detail::same_name(s, u"windows")) return u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
  if (pel::detail::same_name(s, u"devices")) return u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";
  if (pel::detail::same_name(s, u"PrinterPorts"))
    return u"Software\\Microsoft\\Windows NT\\CurrentVersion\\PrinterPorts";
  return nullptr;
}

DWORD fill(const std::u16string& text, WCHAR* out, DWORD size) {
  DWORD n = static_cast<DWORD>(text.size() < size ? text.size() : size - 1);
  std::memcpy(out, text.data(), n * sizeof(WCHAR));
  out[n] = 0;
  return n;
}

}  // namespace

DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR* out, DWORD size) {
  const char16_t* regKey = mapped_key(section);
  if (!regKey) return GetPrivateProfileStringW(section, key, defaultValue, out, size, u"WIN.INI");
  if (!out || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HKEY h = nullptr;
  LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, regKey, 0, KEY_READ, &h);
  if (!key) {
    // The key names, each terminated, cut to fit as a profile list is.
    std::u16string all;
    for (DWORD i = 0; rc == ERROR_SUCCESS; ++i) {
      WCHAR name[16384];
      DWORD chars = 16384;
      if (RegEnumValueW(h, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      all.append(name, chars);
      all += u'\0';
    }
    if (h) RegCloseKey(h);
    if (size < 2) {
      out[0] = 0;
      return 0;
    }
    if (all.size() + 1 > size) {
      all.resize(size - 2);
      all += u'\0';
    }
    std::memcpy(out, all.data(), all.size() * sizeof(WCHAR));
    out[all.size()] = 0;
    return static_cast<DWORD>(all.size() + 1 > size ? size - 2 : all.size());
  }
  std::u16string value;
  bool found = false;
  if (rc == ERROR_SUCCESS) {
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(h, key, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ) {
      std::vector<WCHAR> buf(bytes / sizeof(WCHAR) + 1, 0);
      if (RegQueryValueExW(h, key, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &bytes) == ERROR_SUCCESS) {
        value.assign(buf.data(), pel::wide_length(buf.data()));
        found = true;
      }
    }
    RegCloseKey(h);
  }
  if (!found) {
    value = defaultValue ? std::u16string(defaultValue, pel::wide_length(defaultValue)) : std::u16string();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  return fill(value, out, size);
}

BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  const char16_t* regKey = mapped_key(section);
  if (!regKey) return WritePrivateProfileStringW(section, key, value, u"WIN.INI");
  if (!key) {
    LONG rc = RegDeleteKeyW(HKEY_CURRENT_USER, regKey);
    if (rc != ERROR_SUCCESS && rc != static_cast<LONG>(ERROR_FILE_NOT_FOUND)) {
      SetLastError(static_cast<DWORD>(rc));
      return FALSE;
    }
    return TRUE;
  }
  HKEY h = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, regKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr);
  if (rc == ERROR_SUCCESS) {
    if (value) {
      rc = RegSetValueExW(h, key, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>((pel::wide_length(value) + 1) * sizeof(WCHAR)));
    } else {
      rc = RegDeleteValueW(h, key);
      if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND)) rc = ERROR_SUCCESS;
    }
    RegCloseKey(h);
  }
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  return TRUE;
}
