// The decoration chooser: scores of platform, major and minor version.
#include "infdecoration.h"

#include <cstdlib>

#include "platform/winmodule.h"
#include "platform/winsysinfo.h"
#include "platform/winwow64.h"
#include "wide.h"

namespace {
constexpr DWORD kPlatformNt = 2;
}  // namespace

CInfDecoration::CInfDecoration() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (GetVersionExW(&v)) {
    OSMajor = v.dwMajorVersion;
    OSMinor = v.dwMinorVersion;
    PlatformId = v.dwPlatformId;
  }
  // Looked up by name: systems before XP SP2 lack it.
  using IsWow64Fn = BOOL (*)(HANDLE, BOOL*);
  HMODULE kernel = LoadLibraryW(u"kernel32.dll");
  auto fn = kernel ? reinterpret_cast<IsWow64Fn>(GetProcAddress(kernel, "IsWow64Process")) : nullptr;
  BOOL wow64 = FALSE;
  if (fn && fn(GetCurrentProcess(), &wow64)) Wow64 = wow64;
  if (kernel) FreeLibrary(kernel);
}

CInfDecoration::CInfDecoration(DWORD platformId, DWORD major, DWORD minor, BOOL wow64)
    : OSMajor(major), OSMinor(minor), PlatformId(platformId), Wow64(wow64) {}

std::u16string CInfDecoration::SplitField(std::u16string& rest) {
  const size_t dot = rest.find(u'.');
  std::u16string field = rest.substr(0, dot);
  rest = dot == std::u16string::npos ? std::u16string() : rest.substr(dot + 1);
  return field;
}

int CInfDecoration::ScorePlatform(const std::u16string& field) const {
  if (field.empty() || PlatformId != kPlatformNt) return 0;
  if (lu::same_nocase(field, Wow64 ? u"NTamd64" : u"NTx86")) return 2;
  return lu::same_nocase(field, u"NT") ? 1 : 0;
}

int CInfDecoration::ScoreVersion(const std::u16string& field, DWORD system) {
  if (field.empty()) return 1;
  // Read as C reads an integer: decimal, 0x hexadecimal or 0 octal.
  const std::string text = lu::utf8(field);
  const DWORD value = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 0));
  if (value == system) return -1;
  if (value > system) return 0;
  return static_cast<int>(value - system - 1);
}

void CInfDecoration::Consider(const std::u16string& token) {
  std::u16string rest = token;
  const int a = ScorePlatform(SplitField(rest));
  if (a == 0 || a < BestPlatform) return;
  const int b = ScoreMajor(SplitField(rest));
  if (b == 0) return;
  const int c = ScoreMinor(SplitField(rest));
  if (c == 0) return;
  if (b < BestMajor && BestMajor < 0) return;
  if (b == -1 && c < BestMinor && BestMinor != 1) return;
  Best = token;
  BestPlatform = a;
  BestMajor = b;
  BestMinor = c;
}
