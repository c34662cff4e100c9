// The finishing steps that bring a settings pair into a consistent state
// before a sheet writes it back (paper fields against the spooler's forms,
// the paper-source mirror, the mask of item 273, the scale bit), the layout
// derivations of items 267, 320 and 341, the walk over items whose current
// value is in conflict, and small value conversions.
#pragma once
#include "CdddFInf.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Finishing steps: 1 success, 0 failure.
int CdmDdm_SyncFormName(CDDDFINFO* data, HANDLE printer, void* devmode, void* printerData);
// fields: DM_PAPERSIZE, DM_PAPERLENGTH, DM_PAPERWIDTH, DM_FORMNAME.
int CdmDdm_ResolvePaper(CDDDFINFO* data, void* devmode, void* printerData, HANDLE printer, DWORD fields);
int CdmDdm_ResetPaperToPrinterDefault(CDDDFINFO* data, void* devmode, void* printerData, HANDLE printer);
int CdmDdm_CopyItemUnless(void* devmode, void* printerData, DWORD value, WORD itemA, WORD itemB);
// Mirrors the paper source into item 265 before a document sheet shows it.
int CdmDdm_CopySourceToItem265(void* devmode, void* printerData);
int CdmDdm_CopyItem265ToSource(void* devmode, void* printerData);
int CdmDdm_DeriveItem273(void* devmode, void* printerData);
int CdmDdm_SyncScaleFlag(void* devmode);

// The printer's forms: kind 4 by position (the paper id), 1 by name, 2 by
// size in 0.1 mm. found->name is a new copy the caller frees.
int CdmDdm_FindForm(CDDDFINFO* data, void* devmode, void* printerData, HANDLE printer, int kind,
                    const TZPAPERREQUEST* key, TZPAPERINFO* found);
// mode 1: the name begins with a stored custom paper name (items 5427 to
// 5436); mode 2: with a default custom paper name. 1 or 0.
int CdmDdm_IsCustomPaperName(void* devmode, void* printerData, const WCHAR* name, int mode);

// Work record of the layout derivations.
struct LAYOUTKEY {
  WORD orientation;  // item 7
  WORD side;         // item 295
  WORD unused;
  WORD code;         // item 325, 326 or 344
};
static_assert(sizeof(LAYOUTKEY) == 8, "LAYOUTKEY is four 16-bit fields");
// 0 with the value, 1 when the key has no derivation.
int Layout_DeriveItem267(const LAYOUTKEY* key, WORD* value);
int Layout_DeriveOrderItem(WORD target, const LAYOUTKEY* key, WORD* value);

// Items already reported by the conflict walk.
struct CONFLICTWALKENTRY {
  WORD item;  // 0 free
  INT inConflict;
};
struct CONFLICTWALKLIST {
  CONFLICTWALKENTRY entries[100];
};
CONFLICTWALKLIST* CdmDdm_AllocConflictDoneList();
void CdmDdm_FreeConflictDoneList(CONFLICTWALKLIST* list);
// 2 with the next conflicting item in *item, 1 none left, -1 failure.
int CdmDdm_FindConflictingItem(HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData,
                               WORD** changed, HWND page, CONFLICTWALKLIST* list, WORD* item);
// The item groups 0 to 10 of the settings library; nonzero when it exists.
struct CDMHANDLERENTRY;
int CdmDdm_GetItemGroup(DWORD group, const CDMHANDLERENTRY** entries, WORD* count, WORD* flag);

INT CdmDdm_ItemValueToInt(WORD type, const void* value);
// out: at least 32 characters (a type-6 value: as long as its text).
WCHAR* CdmDdm_ValueToText(WORD type, const void* value, WCHAR* out);
// index -1: the stamp colour value 1 to 8 picks the index.
int CdmDdm_GetStampColor(INT value, COLORREF* colour, INT index);
