// A printer's printer data block (stored value merged with the user's
// settings, upgraded when older, else defaults), its default device mode,
// and the font substitution table.
#pragma once
#include "CdddFInf.h"
#include "CrUsrReg.h"  // before winspool.h: the registry value types
#include "platform/winspool.h"

int TzPD_GetPrinterData(HANDLE printer, void* printerData, CDDDFINFO* data);
// The PRINTER_INFO_2 buffer with pDevMode pointing at devmode, or null.
PRINTER_INFO_2W* MakeEnv_GetPrinterDefaultDevmode(HANDLE printer, CDDDFINFO* data, void* devmode, DWORD* size,
                                                  BOOL* converted);

// Pairs of NUL-terminated face and device font names, ended by an empty text.
WCHAR* tzRegdat_GetFontSubTable(HANDLE printer);
WCHAR* tzRegdat_BuildFontSubTable(CDDDFINFO* data);
const WCHAR* tzRegdat_FindFontSub(const WCHAR* table, const WCHAR* face);
