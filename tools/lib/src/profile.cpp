// INI reading with comment and quote trimming, whole sections and values
// collected from repeated keys.
#include <string>
#include <vector>

#include "lu/files.h"
#include "platform/winprofile.h"
#include "wide.h"

DWORD TzLu_GetPrivateProfileString(const WCHAR* section, const WCHAR* key, const WCHAR* def, WCHAR* out, DWORD size,
                                   const WCHAR* file) {
  if (!out || size == 0) return 0;
  DWORD n = GetPrivateProfileStringW(section, key, def, out, size, file);
  if (!key || n == 0) return n;
  TzLu_TrimString(out);
  return static_cast<DWORD>(lu::len(out));
}

int TzLu_GetPrivateProfileSection(const WCHAR* section, WCHAR* buffer, DWORD size, const WCHAR* file, DWORD* count) {
  if (!section || !buffer || !file || !count || size == 0) return 0;
  DWORD n = GetPrivateProfileSectionW(section, buffer, size, file);
  *count = n;
  // A full buffer means the section did not fit.
  return n > 0 && n + 2 < size ? 1 : 0;
}

DWORD TzLu_GetPrivateProfileStringMultiKey(const WCHAR* section, const WCHAR* key, WCHAR* out, DWORD size,
                                           const WCHAR* file) {
  if (!out || size == 0) return 0;
  std::vector<WCHAR> all(size + 2, 0);
  DWORD n = GetPrivateProfileSectionW(section, all.data(), size, file);
  out[0] = 0;
  if (n == 0) return 0;
  std::u16string result;
  for (size_t i = 0; i < n && all[i];) {
    std::u16string_view entry(&all[i]);
    i += entry.size() + 1;
    size_t eq = entry.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    if (key && !lu::same_nocase(entry.substr(0, eq), lu::view(key))) continue;
    result += entry.substr(eq + 1);
    result += u',';
  }
  if (!result.empty()) result.pop_back();
  lu::copy(out, result, size);
  return static_cast<DWORD>(lu::len(out));
}
