// The engine's driver version checks: the "FileVersion" of a driver file,
// read from an expanded temporary copy, and the comparison of the media's
// driver with the installed ones.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "platform/winver.h"
#include "wide.h"

namespace {

// The longest version component read; the rest of a longer one is skipped.
constexpr size_t kComponentMax = 255;

bool ends_with_nocase(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && lu::same_nocase(s.substr(s.size() - tail.size()), tail);
}

// The C library's decimal reading: blanks, a sign, digits; saturated.
long long decimal(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  long long v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    const int d = s[i] - u'0';
    if (v > (LLONG_MAX - d) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}

// The next component of `text` from `at`, which moves past its separator.
std::u16string_view component(std::u16string_view text, size_t& at) {
  if (at >= text.size()) return {};
  const size_t end = std::min(text.find_first_of(u".,", at), text.size());
  std::u16string_view c = text.substr(at, end - at);
  at = end + 1;
  return c.substr(0, std::min(c.size(), kComponentMax));
}

void split(const std::u16string& path, std::u16string& folder, std::u16string& name) {
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) {
    folder = u".";
    name = path;
  } else {
    folder = slash == 0 ? u"/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

std::u16string trimmed(std::u16string_view s) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

bool enum_drivers(const WCHAR* environment, std::vector<BYTE>& buffer, DWORD& count) {
  DWORD needed = 0;
  count = 0;
  if (EnumPrinterDriversW(nullptr, const_cast<WCHAR*>(environment), 2, nullptr, 0, &needed, &count)) return true;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  buffer.assign(needed, 0);
  return EnumPrinterDriversW(nullptr, const_cast<WCHAR*>(environment), 2, buffer.data(), needed, &needed, &count) !=
         0;
}

// Whether an installed driver is of this OS kind's driver version and
// environment.
bool belongs(int os, const DRIVER_INFO_2W& d) {
  const std::u16string_view env = lu::view(d.pEnvironment);
  switch (os) {
    case TZLU_OS_NT40: return d.cVersion == 2 && env == u"Windows NT x86";
    case TZLU_OS_WIN2000: return d.cVersion == 3 && env == u"Windows NT x86";
    case TZLU_OS_WIN64: return d.cVersion == 3 && env == u"Windows x64";
    case TZLU_OS_WIN95:
    case TZLU_OS_WIN98: return (d.cVersion == 0 || d.cVersion == 1024) && env == u"Windows 4.0";
    default: return false;
  }
}

}  // namespace

int CTzLuInst::CompareFileVersion(const WCHAR* aW, const WCHAR* bW) {
  const std::u16string_view a = lu::view(aW), b = lu::view(bW);
  if (lu::same_nocase(a, b)) return 0;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const long long x = decimal(component(a, i)), y = decimal(component(b, j));
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

int CTzLuInst::CanIGetDriverVersion(const WCHAR* pathW, int* flag) {
  if (!pathW || !flag) return 0;
  *flag = 0;
  const std::u16string path = lu::slashed(lu::view(pathW));
  if (ends_with_nocase(path, u".drv") || ends_with_nocase(path, u".exe")) {
    *flag = 1;
    return 1;
  }
  // A code library ("NAME.dll" is "NAME.so" here) carries one when its
  // expanded copy has a version resource.
  if (!ends_with_nocase(path, u".dll") && !ends_with_nocase(path, u".so")) return 1;
  std::u16string folder, name;
  split(path, folder, name);
  const std::u16string copy = Copy(folder.c_str(), nullptr, name.c_str(), nullptr);
  if (copy.empty()) return 0;
  DWORD handle = 0;
  *flag = GetFileVersionInfoSizeW(copy.c_str(), &handle) > 0 ? 1 : 0;
  TzLu_RmFile(copy.c_str());
  return 1;
}

int CTzLuInst::GetDriverVersion(const WCHAR* pathW, WCHAR* out) {
  if (!pathW || !out) return 0;
  out[0] = 0;
  std::u16string folder, name;
  split(lu::slashed(lu::view(pathW)), folder, name);
  const std::u16string copy = Copy(folder.c_str(), nullptr, name.c_str(), nullptr);
  if (copy.empty()) return 0;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(copy.c_str(), &handle);
  std::vector<BYTE> block(size ? size : 1);
  const bool read = size && GetFileVersionInfoW(copy.c_str(), handle, size, block.data());
  const DWORD err = GetLastError();
  TzLu_RmFile(copy.c_str());
  if (!read) {
    SetLastError(err);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  void* p = nullptr;
  UINT n = 0;
  std::u16string version;
  bool found = false;
  if (VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &p, &n) && p && n >= 4) {
    const auto* pair = static_cast<const WORD*>(p);
    char id[9];
    std::snprintf(id, sizeof id, "%04X%04X", static_cast<unsigned>(pair[0]), static_cast<unsigned>(pair[1]));
    const std::u16string key = u"\\StringFileInfo\\" + std::u16string(id, id + 8) + u"\\FileVersion";
    if (VerQueryValueW(block.data(), key.c_str(), &p, &n) && p) {
      const auto* text = static_cast<const WCHAR*>(p);
      version.assign(text, n && !text[n - 1] ? n - 1 : n);
      found = true;
    }
  }
  if (!found) {
    const std::u16string t(lu::view(TzLu_GetResString(ResHandle, UserLangID, 13)));
    SilentMessageBox(TZLU_EXIT_SYSTEM, t.c_str());
    return 0;
  }
  lu::copy(out, version);
  return 1;
}

int CTzLuInst::GetSourceDriverVersion(WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  if (!ModelName[0]) return 0;
  // The media's driver file: "DriverFile" of the model's data section, or
  // the install section's name.
  const std::u16string key = u"\"" + std::u16string(lu::view(ModelName)) + u"\"";
  WCHAR line[TZLU_MAX_PATH] = {}, data[TZLU_MAX_PATH] = {}, file[TZLU_MAX_PATH] = {};
  if (!GetModelSectionName(InfPath, key.c_str(), line, TZLU_MAX_PATH)) return 0;
  const std::u16string_view text = lu::view(line);
  const std::u16string install = trimmed(text.substr(0, text.find(u',')));
  if (install.empty() ||
      !TzLu_GetPrivateProfileString(install.c_str(), u"DataSection", u"", data, TZLU_MAX_PATH, InfPath))
    return 0;
  TzLu_GetPrivateProfileString(trimmed(lu::view(data)).c_str(), u"DriverFile", install.c_str(), file, TZLU_MAX_PATH,
                               InfPath);
  const std::u16string name = TzLu_MapFileName(trimmed(lu::view(file)));
  if (name.empty() || name.find_first_of(u"/\\") != std::u16string::npos || name == u"..") return 0;
  WCHAR path[TZLU_MAX_PATH];
  if (!TzLu_PathCat(InfDir, name.c_str(), path)) return 0;
  // Asked by the plain name: the copies find a file stored compressed.
  int flag = 0;
  if (!CanIGetDriverVersion(path, &flag)) return 0;
  if (!flag) return 1;
  return GetDriverVersion(path, out);
}

int CTzLuInst::GetTargetDriverVersion(WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  if (!ModelName[0]) return 0;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!enum_drivers(nullptr, buffer, count) || count == 0) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  int result = 1;
  for (DWORD i = 0; i < count; ++i) {
    if (lu::view(d[i].pName) != lu::view(ModelName) || !belongs(OS, d[i])) continue;
    int flag = 0;
    if (!CanIGetDriverVersion(d[i].pDriverPath, &flag)) return 0;
    if (!flag) continue;
    WCHAR v[TZLU_MAX_PATH];
    result = GetDriverVersion(d[i].pDriverPath, v);
    if (result && CompareFileVersion(v, out) > 0) lu::copy(out, lu::view(v));
  }
  return result;
}

void CTzLuInst::GetVersionCheckPath(const WCHAR* folder, WCHAR* out) {
  const std::u16string f = lu::slashed(lu::view(folder));
  std::u16string last = f;
  while (!last.empty() && last.back() == u'/') last.pop_back();
  last = lu::file_part(last);
  WCHAR joined[TZLU_MAX_PATH];
  if (OS == TZLU_OS_NT40 && TzLu_PathCat(f.c_str(), u"2", joined)) {
    lu::copy(out, lu::view(joined));
  } else if ((OS == TZLU_OS_WIN2000 || OS == TZLU_OS_WIN64) && !lu::same_nocase(last, u"color") &&
             TzLu_PathCat(f.c_str(), u"3", joined)) {
    lu::copy(out, lu::view(joined));
  } else {
    lu::copy(out, f);
  }
}

int CTzLuInst::GetDriverVersionComp(const WCHAR* folderA, const WCHAR* folderB, const WCHAR* name, int* comparison) {
  if (!comparison) return 0;
  WCHAR check[TZLU_MAX_PATH], a[TZLU_MAX_PATH], b[TZLU_MAX_PATH];
  GetVersionCheckPath(folderB, check);
  if (!TzLu_PathCat(folderA, name, a) || !TzLu_PathCat(check, name, b)) return 0;
  int hasA = 0, hasB = 0;
  if (!CanIGetDriverVersion(a, &hasA) || !CanIGetDriverVersion(b, &hasB) || !hasA || !hasB) return 0;
  WCHAR va[TZLU_MAX_PATH], vb[TZLU_MAX_PATH];
  if (!GetDriverVersion(a, va) || !GetDriverVersion(b, vb)) return 0;
  *comparison = CompareFileVersion(va, vb);
  return 1;
}

int CTzLuInst::GetDriverVersionForUplift(WCHAR* media, WCHAR* installed) {
  if (!media || !installed) return 0;
  installed[0] = 0;
  if (!ModelName[0] || !GetSourceDriverVersion(media)) return 0;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!enum_drivers(nullptr, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  CStringList supported;
  GetSupportModelList(DrvKind, supported);
  // The highest installed version still below the media's, this system's
  // drivers first.
  std::u16string mine, others;
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    bool listed = false;
    for (const auto& s : supported) listed = listed || s == lu::view(d[i].pName);
    if (!listed) continue;
    int flag = 0;
    if (!CanIGetDriverVersion(d[i].pDriverPath, &flag)) return 0;
    WCHAR v[TZLU_MAX_PATH] = {};
    if (!flag || !GetDriverVersion(d[i].pDriverPath, v) || !v[0]) continue;
    std::u16string& candidate = belongs(OS, d[i]) ? mine : others;
    if (CompareFileVersion(v, candidate.c_str()) > 0 && CompareFileVersion(v, media) < 0) candidate = v;
  }
  lu::copy(installed, mine.empty() ? others : mine);
  return 1;
}
