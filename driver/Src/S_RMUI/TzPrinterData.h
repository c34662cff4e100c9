// A printer's printer data block (stored value merged with the user's
// settings, upgraded when older, else defaults), its default device mode,
// and the font substitution table.
#pragma once
#include "CdddFInf.h"
#include "CrUsrReg.h"  // before winspool.h: the registry value types
#include "platform/winspool.h"

int TzPD_GetPrinterData(HANDLE printer, void* printerData, CDDDFINFO* data);
// Stores the block as "PrinterData" with the user's stored per-user
// settings in place of the caller's (the block is left as given). 0 when
// mayChange is 0 or a step fails.
int TzPD_SavePrinterData(HANDLE printer, void* printerData, int mayChange);
// The PRINTER_INFO_2 buffer with pDevMode pointing at devmode, or null.
PRINTER_INFO_2W* MakeEnv_GetPrinterDefaultDevmode(HANDLE printer, CDDDFINFO* data, void* devmode, DWORD* size,
                                                  BOOL* converted);

// Pairs of NUL-terminated face and device font names, ended by an empty text.
WCHAR* tzRegdat_GetFontSubTable(HANDLE printer);
WCHAR* tzRegdat_BuildFontSubTable(CDDDFINFO* data);
const WCHAR* tzRegdat_FindFontSub(const WCHAR* table, const WCHAR* face);
// Writes the data file's default table as "FontSubTable" unless the
// printer has one (kind 0 is the only kind). 1 when the printer has one.
int tzRegdat_EnsureFontSubTable(HANDLE printer, int kind, CDDDFINFO* data);
