// Reading and writing settings by item number.
#pragma once
#include <cstdint>

#include "DmItemTable.h"
#include "SettingsBlocks.h"
#include "platform/wintypes.h"

// Result codes of the item layer.
constexpr WORD DMITEM_OK = 0;
constexpr WORD DMITEM_NOBLOCK = 1;
constexpr WORD DMITEM_BADTYPE = 2;
constexpr WORD DMITEM_TOOLONG = 4;
constexpr WORD DMITEM_BADSIZE = 8;
constexpr WORD DMITEM_FAILED = 16;

// devmode: a device mode or a whole JOBSETTINGS (job-extension items need
// the latter); printerData may be null when no printer-data item is asked.
// cell: 8 bytes, zeroed by the caller.
WORD TzDM_GetItem(WORD id, void* devmode, void* printerData, WORD* type, INT* size, void* cell);
// For types 6 and 9 value points at a cell holding the text's or record's address.
WORD TzDM_SetItem(WORD id, void* devmode, void* printerData, WORD type, INT size, const void* value);

uint64_t TzDM_GetItemValue(void* devmode, void* printerData, WORD id, WORD type);
int TzDM_SetItemValue(void* devmode, void* printerData, WORD id, WORD type, uint64_t value);
WORD CdmDdm_SetItemTyped(void* devmode, void* printerData, WORD id, WORD type, uint64_t value);
int CdmDdm_SetItem(WORD id, void* devmode, void* printerData, INT size, WORD type, const void* value);
INT CdmDdm_GetItemInt(void* devmode, void* printerData, WORD id);
int CdmDdm_GetItemOrZero(WORD id, void* devmode, void* printerData, WORD* type, INT* size, void* cell);
int CdmDdm_GetItemAvailability(WORD id, void* devmode, void* printerData);
INT CdmDdm_ValueToInt(WORD type, const void* value);
int CdmDdm_LoadValue(WORD type, void* cell, const void* value);
INT CdmDdm_ValueSize(const void* cell, WORD type, INT size);
WORD TzDM_GetItemWord(void* devmode, WORD id);

void* TzDM_AllocSettings(int kind);
void TzDM_FreeSettings(void* block);
void TzDM_CopySettings(void* destination, const void* source, int kind);
size_t TzDM_GetSettingsSize(int kind);
void TzDM_ClearSettings(void* block, int kind);

// Looks an id up: its row and block kind, or a result code.
WORD TzDM_FindItem(WORD id, const DMITEMDESC** row, WORD* kind);
