#include "app/localize.h"

#include "app/moduledir.h"
#include "app/stringtables.h"

namespace {
HMODULE g_resourceModule = nullptr;
}  // namespace

std::u16string MainStringTablePath() { return GetModuleDirectory() + u"pelsetup.xml"; }
std::u16string UniqueStringTablePath() { return GetModuleDirectory() + u"pelsetup_uniq.xml"; }

void LoadStringTables() {
  LoadStringTableFile(MainStringTablePath(), FALSE);
  LoadStringTableFile(UniqueStringTablePath(), TRUE);
}

void LoadStringTableFile(std::u16string_view path, BOOL unique) { WizardStringTables().LoadFile(path, unique); }

void SetStringResourceModule(HMODULE module) { g_resourceModule = module; }

std::u16string LookupLocalizedString(std::u16string_view name, LANGID language) {
  return WizardStringTables().Lookup(name, language);
}

BOOL LoadLocalizedString(std::u16string_view name, UINT id, std::u16string* out, LANGID language) {
  if (out == nullptr) return FALSE;
  out->clear();
  *out = LookupLocalizedString(name, language);
  if (out->empty() && language != kLangEnglish) *out = LookupLocalizedString(name, kLangEnglish);
  if (!out->empty()) return TRUE;
  return LoadStringResourceEx(kLangEnglish, id, out, g_resourceModule);
}

std::u16string GetLocalizedString(std::u16string_view name, UINT id, LANGID language) {
  std::u16string text;
  LoadLocalizedString(name, id, &text, language);
  return text;
}

void SetLocalizedDlgItemText(HWND window, int control, std::u16string_view name, UINT id, LANGID language) {
  std::u16string text;
  LoadLocalizedString(name, id, &text, language);
  if (!text.empty()) SetDlgItemTextW(window, control, text.c_str());
}

BOOL LoadStringResourceEx(LANGID language, UINT id, std::u16string* out, HMODULE module) {
  if (out == nullptr || language != kLangEnglish) return FALSE;
  const WCHAR* text = nullptr;
  int n = LoadStringW(module, id, reinterpret_cast<WCHAR*>(&text), 0);
  if (n <= 0 || text == nullptr) return FALSE;
  out->assign(text, static_cast<size_t>(n));
  return TRUE;
}

LANGID NormalizeLanguageId(LANGID language) {
  const unsigned primary = language & 0x3FF;
  const unsigned sub = language >> 10;
  switch (primary) {
    case 4:
      if (sub == 1 || sub == 3 || sub == 5) return 1028;
      if (sub == 2 || sub == 4) return 2052;
      return language;
    case 22: return sub == 1 ? 1046 : language;
    case 5: return 1029;
    case 6: return 1030;
    case 7: return 1031;
    case 9: return 1033;
    case 10: return 3082;
    case 11: return 1035;
    case 12: return 1036;
    case 14: return 1038;
    case 16: return 1040;
    case 17: return 1041;
    case 18: return 1042;
    case 19: return 1043;
    case 20: return 1044;
    case 21: return 1045;
    case 25: return 1049;
    case 29: return 1053;
    case 31: return 1055;
    default: return language;
  }
}

LANGID ChooseUiLanguage(const std::vector<LANGID>& supported) {
  if (supported.empty()) return kLangEnglish;
  const LANGID user = NormalizeLanguageId(GetUserDefaultLangID());
  const LANGID system = NormalizeLanguageId(GetSystemDefaultLangID());
  for (LANGID l : supported)
    if (l == user) return l;
  for (LANGID l : supported)
    if (l == system) return l;
  return supported.front();
}
