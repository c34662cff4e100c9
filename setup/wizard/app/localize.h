// Localized texts by name, with English and then the program's English
// string resource of the same id as fallbacks; the choice of UI language.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/winmodule.h"
#include "platform/winnls.h"
#include "platform/winuser.h"
#include "platform/wintypes.h"

constexpr LANGID kLangEnglish = 1033;
constexpr LANGID kLangJapanese = 1041;

// File names beside the program.
std::u16string MainStringTablePath();
std::u16string UniqueStringTablePath();
// Loads the main table, then the unique one, into the process's tables.
void LoadStringTables();
void LoadStringTableFile(std::u16string_view path, BOOL unique);

// The module whose string resources are the last fallback (null: the
// program's own).
void SetStringResourceModule(HMODULE module);

std::u16string LookupLocalizedString(std::u16string_view name, LANGID language);
BOOL LoadLocalizedString(std::u16string_view name, UINT id, std::u16string* out, LANGID language);
std::u16string GetLocalizedString(std::u16string_view name, UINT id, LANGID language);
// A control keeps its template text when neither table nor resource has one.
void SetLocalizedDlgItemText(HWND window, int control, std::u16string_view name, UINT id, LANGID language);
// The string resources hold English texts only.
BOOL LoadStringResourceEx(LANGID language, UINT id, std::u16string* out, HMODULE module);

LANGID NormalizeLanguageId(LANGID language);
LANGID ChooseUiLanguage(const std::vector<LANGID>& supported);
