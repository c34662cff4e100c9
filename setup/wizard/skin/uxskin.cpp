#include "uxskin.h"

#include <cstring>
#include <memory>

#include "classlib/module.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"
#include "platform/winresource.h"
#include "platform/winwow64.h"

namespace UXStyle {

namespace {

struct SettingsHolder {
  SkinSettings settings;
  ~SettingsHolder() { RemoveResourceFonts(&settings); }
};

SettingsHolder& holder() {
  static SettingsHolder h;
  return h;
}

// The "BINARY" resource of an id in the program's resources.
bool binary_resource(UINT id, const void** data, DWORD* size) {
  HMODULE module = AfxGetResourceHandle();
  HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(id), u"BINARY");
  if (!r) return false;
  HGLOBAL g = LoadResource(module, r);
  *data = g ? LockResource(g) : nullptr;
  *size = SizeofResource(module, r);
  return *data && *size;
}

}  // namespace

SkinSettings* GetSkinSettings() { return &holder().settings; }

void SetUILanguage(WORD language) { GetSkinSettings()->m_wUILanguage = language; }
WORD GetUILanguage() { return GetSkinSettings()->m_wUILanguage; }

void GetDefaultLogFont(LOGFONTW* lf) {
  if (!lf) return;
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  static_assert(sizeof(NONCLIENTMETRICSW) == 504, "NONCLIENTMETRICSW with iPaddedBorderWidth");
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  *lf = m.lfMessageFont;
  const char16_t* face = GetUILanguage() == 1041 ? u"Meiryo" : u"Segoe UI";
  std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
  std::memcpy(lf->lfFaceName, face, std::char_traits<char16_t>::length(face) * sizeof(char16_t));
}

void LoadResourceFonts(SkinSettings* settings) {
  if (!settings) return;
  for (UINT id : {2065u, 2066u, 2067u, 2090u, 2091u, 2092u}) {
    const void* data = nullptr;
    DWORD size = 0;
    HANDLE h = nullptr;
    if (binary_resource(id, &data, &size)) {
      DWORD faces = 0;
      h = AddFontMemResourceEx(const_cast<void*>(data), size, nullptr, &faces);
    }
    settings->m_fonts.push_back(h);
  }
  settings->m_nFonts = static_cast<int>(settings->m_fonts.size());
}

void RemoveResourceFonts(SkinSettings* settings) {
  if (!settings) return;
  for (HANDLE h : settings->m_fonts)
    if (h) RemoveFontMemResourceEx(h);
  settings->m_fonts.clear();
  settings->m_nFonts = 0;
}

BOOL AreKeyboardCuesOn() {
  BOOL on = FALSE;
  if (!SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &on, 0)) return TRUE;
  return on == 1;
}

HCURSOR LoadBinaryCursor(UINT id) {
  const void* data = nullptr;
  DWORD size = 0;
  if (!binary_resource(id, &data, &size)) return nullptr;
  return CreateIconFromResource(static_cast<const BYTE*>(data), size, FALSE, 0x00030000);
}

void SplitString(const CString& text, const CString& separator, std::vector<CString>& out) {
  out.clear();
  CString rest = text;
  if (!separator.IsEmpty()) {
    for (int at = rest.Find(separator); at > 0; at = rest.Find(separator)) {
      out.push_back(rest.Left(at));
      rest = rest.Mid(at + separator.GetLength());
    }
  }
  if (!rest.IsEmpty()) out.push_back(rest);
}

BOOL IsAllDigits(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text.GetAt(i) < u'0' || text.GetAt(i) > u'9') return FALSE;
  return TRUE;
}

BOOL IsDateText(const CString& text) {
  if (text.GetLength() != 10) return FALSE;
  for (int i = 0; i < 10; ++i) {
    const char16_t c = text.GetAt(i);
    if (i == 2 || i == 5) {
      if (c != u'/') return FALSE;
    } else if (c < u'0' || c > u'9') {
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace UXStyle

BOOL IsWow64() {
  using Fn = BOOL (*)(HANDLE, BOOL*);
  HMODULE k = LoadLibraryW(u"kernel32");
  if (!k) return FALSE;
  auto fn = reinterpret_cast<Fn>(GetProcAddress(k, "IsWow64Process"));
  BOOL wow = FALSE;
  const BOOL ok = fn && fn(GetCurrentProcess(), &wow);
  FreeLibrary(k);
  return ok && wow;
}
