// The full names of the installed TrueType fonts, collected through a font
// family enumeration for the font substitution table.
#pragma once
#include "platform/wingdi.h"

struct UISUBSFTNODE {
  UISUBSFTNODE* next;
  WCHAR* name;
};

struct UISUBSFTCONTEXT {
  HDC dc;
  UISUBSFTNODE* head;
  DWORD count;
  DWORD bytes;  // the names' sizes with their terminators
  BOOL ok;      // cleared when memory runs out
};

// Font-family callback: lParam is the UISUBSFTCONTEXT.
int uiSubsFt_EnumFamilies(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, intptr_t lParam);
// Font callback: lf is an ENUMLOGFONTW with the full name.
int uiSubsFt_EnumFullNames(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, intptr_t lParam);
// Frees the names and nodes and empties the context.
void uiSubsFt_FreeFontList(UISUBSFTCONTEXT* context);

// 1 when this user may change machine-wide settings (the host's rights
// query: nothing is written to find out), else 0.
int uiSubsFt_IsUserAdmin();
