// The user-defined paper page's work area that lives as long as a sheet.
// Until the favourites dialogs are built it holds nothing of its own.
#pragma once
#include "platform/wintypes.h"

struct SHEETDATA;
struct UIUSEREDIT {
  DWORD unused;
};

// A zeroed work area in the sheet data; 0 when memory is short.
int uiDspUed_AllocWorkArea(SHEETDATA* sheet);
// The sheet ends: with `result` set the page's favourites are kept.
void uiDspUed_EndSheet(SHEETDATA* sheet, const WCHAR* printerName, DWORD result);
void uiDspUed_FreeWorkArea(SHEETDATA* sheet);
