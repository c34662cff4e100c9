// The full names of the installed TrueType fonts, collected through a font
// enumeration for the font substitution table.
#pragma once
#include <cstdint>

#include "platform/wingdi.h"
#include "platform/wintypes.h"

struct UISUBSFT_NODE {
  UISUBSFT_NODE* next;
  WCHAR* name;
};

struct UISUBSFT_CONTEXT {
  UISUBSFT_NODE* head;
  DWORD count;
  DWORD totalBytes;  // the names with their terminators
  BOOL ok;           // cleared when memory runs out
  HDC dc;            // the device context the families come from
};

// The substitution context's owner: the context and its two buffers.
struct UISUBSFT_OWNER {
  UISUBSFT_CONTEXT* context;
  void* buffers[2];
};

UISUBSFT_CONTEXT* uiSubsFt_CreateContext(HDC dc);
// Font-family callback of EnumFontFamiliesW; lParam is the context.
int uiSubsFt_EnumFamilies(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, intptr_t lParam);
// Font callback: lf is an ENUMLOGFONTW with the full name. 0 stops after a memory failure.
int uiSubsFt_EnumFullNames(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, intptr_t lParam);
void uiSubsFt_FreeFontList(UISUBSFT_OWNER* owner);
