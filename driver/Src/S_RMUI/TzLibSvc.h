// Small services of the settings library: custom papers, user and label
// texts, code-page conversion and the system version.
#pragma once
#include "platform/wintypes.h"

WORD tzLib_GetCustomPaperIndex(WORD paperId);
int tzLib_IsCustomPaperId(WORD paperId);
// The custom paper id of slot 0 to 9, 0xFFFF above.
WORD tzLib_GetCustomPaperId(WORD slot);
// 1 for the custom paper width and height items 5407 to 5426.
int tzLib_IsCustomSizeItem(WORD item);
// The decimal integer a text begins with (white space and a sign first); 0 without digits.
INT tzLib_TextToInt(const WCHAR* text);
// out holds at least 32 characters.
int tzLib_FormatCustomPaperName(int slot, WCHAR* out);
// The same with the base text from string 12 of the resource module.
int tzLib_LoadCustomPaperName(int slot, WCHAR* out);

// buffer of 40 characters; size in/out in characters (with the terminator).
int tzLib_GetUserName(WCHAR* buffer, DWORD* size);
// 0 kept, 1 invalid, 2 longer than limit bytes; out holds limit + 1 characters.
int tzLib_FilterPrintableName(const WCHAR* name, int limit, WCHAR* out);
int tzLib_GetPrintableUserName(int limit, WCHAR* out);
// Flags: 1 label text, 8 user name, 2 date, 4 time; out holds 65 characters.
int tzLib_BuildLabelText(int flags, const WCHAR* label, const WCHAR* user, WCHAR* out);

UINT WMStr_GetCodePage(UINT codePage);
// A new zeroed wide text (free with psmem_memfree), or null.
WCHAR* WMStr_ToWide(UINT codePage, const char* text, int* count);

int tzLib_GetOsKind(WORD* kind);
int tzLib_GetOsLevel(WORD* level);
BOOL tzLib_IsOsAtLeast(DWORD major, DWORD minor);
BOOL IsOsVersion6OrLater();
