// The printer forms of the driver's custom and non-standard papers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "CdddFInf.h"
#include "platform/devmode.h"

// Adds a form for every paper of the data file with an id of 256 or more
// that the printer lacks; a custom paper's slot form is 297 x 420 mm.
// 1, or 0 when a form cannot be added (later papers get none).
int TzUD_EnsureCustomForms(HANDLE printer, CDDDFINFO* data);

struct PAGERECORD;
// The sheet context: the data file, the printer's default device mode (the
// caller's merged in when its size field passes), the printer data with the
// custom paper sizes and the non-device settings, in a first page record
// over new sheet data. Null on any failure.
PAGERECORD* TzUD_CreateSheet(HANDLE printer, const DEVMODEW* devmode, DWORD mode);
void TzUD_DestroySheet(PAGERECORD* context);
// Reads an item as a number / writes a number by the item's own type.
INT TzUD_GetNumber(void* settings, void* printerData, WORD id);
int TzUD_SetNumber(void* settings, void* printerData, WORD id, uint64_t value);
// Reads a text item into `out` (at most `chars` with the terminator).
int TzUD_GetText(void* settings, void* printerData, WORD id, WCHAR* out, size_t chars);
int TzUD_SetText(void* settings, void* printerData, WORD id, const WCHAR* text);
