// Which document sheet this is: an application's document properties, the
// user's printing preferences or the printer's Printing Defaults, read from
// the title of the window that owns the sheet.
#pragma once
#include "platform/winuser.h"

// 0 an application's document properties, 1 printing preferences, 2 or 3
// the printer's Printing Defaults.
int W2KDPrp_GetSheetKind(HWND window, const WCHAR* printerName, WORD sheetKind);
// 1 when `title` holds `text` (a second time after the first when the
// printer's name holds it too).
int W2KDPrp_TitleContains(const WCHAR* title, const WCHAR* printerName, const WCHAR* text);
// The printers folder's own title of the defaults sheet; 0 when not found.
int W2KDPrp_LoadDefaultsTitle(WCHAR* out, int chars);
int W2KDPrp_IsShellHost(HWND window);
