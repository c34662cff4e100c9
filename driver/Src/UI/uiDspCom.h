// What several pages' display handlers share: the fonts of the header
// dialog's check boxes, the conditional note of the tab 21 dialog and the
// page data's work-area slot of the favourites dialogs.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

struct SHEETDATA;

// Two 10-point "Times New Roman" fonts, bold upright and bold italic, on
// the controls of the id pair.
// The font the page can really use written into the font items of kind 1
// (stamp: 305, 312-319) or 2 (header: 358, 365-372): *ids a tracked list of
// the ids written (the caller frees it), *count their number; an empty list
// and 1 when the page has no font at all; 0 (the ids written so far
// counted, no list) when a write fails.
int uiDspCom_ApplyFontItems(UIMSGINFO* info, WORD** ids, INT* count, void* settings, void* printerData, int fontKind);
int uiDspCom_CreateCheckFonts(HWND page, SHEETDATA* pageData, const INT* controlIds);
// The two fonts deleted and their slots cleared.
int uiDspCom_DeleteCheckFonts(SHEETDATA* pageData);
LRESULT uiDspCom_ConditionalNoteHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                        const CONTROLDEF* control, const void* extra);

void* uiDsp_GetWorkArea(HWND page);
void* uiDsp_GetPageWorkArea(const SHEETDATA* pageData);
int uiDsp_SetPageWorkArea(SHEETDATA* pageData, void* workArea);
