// The skin's font, environment and text utilities, and the settings it
// shares: the resource fonts and the UI language.
#pragma once
#include <vector>

#include "classlib/cstring.h"
#include "platform/logfont.h"
#include "platform/winuser.h"

namespace UXStyle {

// The skin's palette (COLORREF, 0x00BBGGRR).
constexpr COLORREF kPaletteTeal = 0x8D8300, kPaletteHot = 0x737300, kPalettePressed = 0x5E5E00, kPaletteText = 0x0A0A0A,
                   kPaletteDisabled = 0xB6B6B6, kPaletteBorder = 0x8C8C8C, kPaletteBackground = 0xFFFFFF;

struct SkinSettings {
  std::vector<HANDLE> m_fonts;  // resource fonts in load order; null for a missing one
  int m_nFonts = 0;
  WORD m_wUILanguage = 1033;
};

// The one instance, made on first use.
SkinSettings* GetSkinSettings();
// Start-up stores the application's UI language here before the first page.
void SetUILanguage(WORD language);
WORD GetUILanguage();

void GetDefaultLogFont(LOGFONTW* lf);
void LoadResourceFonts(SkinSettings* settings);
void RemoveResourceFonts(SkinSettings* settings);
BOOL AreKeyboardCuesOn();
HCURSOR LoadBinaryCursor(UINT id);

void SplitString(const CString& text, const CString& separator, std::vector<CString>& out);
BOOL IsAllDigits(const CString& text);
BOOL IsDateText(const CString& text);

}  // namespace UXStyle

BOOL IsWow64();
