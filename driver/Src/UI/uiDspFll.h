// The paper margin dialog (tab 30), opened from the paper page: the four
// margins of every paper of the paper list, kept in the user's margin store
// one record per paper. While the dialog is open they live in a margin
// table; the selected paper's four are shown through items 1825 to 1828,
// and OK writes the table back to the store.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/winuser.h"

struct EDITDEF;

// Margins of every group and entry in side order: sides 0 to 3 are items
// 1825, 1827, 1826, 1828 (0 and 2 share one axis, 1 and 3 the other).
constexpr int UI_FLL_SIDES = 4;
struct PAPERMARGINENTRY {
  WORD paperId;
  INT margins[UI_FLL_SIDES];  // tenths of a millimetre
};

struct MARGINTABLE {
  INT resetAll;  // 1 after the defaults button: OK empties the store first
  INT minimum[UI_FLL_SIDES];
  INT maximum[UI_FLL_SIDES];
  INT defaults[UI_FLL_SIDES];
  INT zero[UI_FLL_SIDES];
  INT count;
  PAPERMARGINENTRY* entries;
  WCHAR* storeKey;  // the margin store's base key (data-file record)
  SHORT pageUnit;   // the sheet's unit before the dialog chose its own
};

// The item of each side.
extern const WORD uiDspFll_SideItems[UI_FLL_SIDES];

INT_PTR uiDsp_Tab30Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's table, null when it has none.
MARGINTABLE* uiDspFll_GetTable(HWND dialog);

int uiDspFll_InitMarginTable(UIMSGINFO* info, HWND dialog);
void uiDspFll_FreeMarginTable(HWND dialog);
// 1 with the entry of item 1824's paper, 0 when it is not in the table.
int uiDspFll_FindCurrentPaper(UIMSGINFO* info, MARGINTABLE* table, INT* index);
int uiDspFll_StoreMarginFromItem(UIMSGINFO* info, WORD itemId, MARGINTABLE* table);
// side 0 to 3, or 4 for all four values.
int uiDspFll_WriteMarginItems(UIMSGINFO* info, int side, const INT* values);
int uiDspFll_WriteItemFromTable(UIMSGINFO* info, WORD itemId, MARGINTABLE* table);
// 1 accepted, 0 refused, -1 refused by the image-area check, -2 out of range.
int uiDspFll_CommitEditMargin(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def, MARGINTABLE* table);
// 1 accepted with *value (stored units), 2 nothing to step, 0 failure or -1
// refused by the image-area check.
int uiDspFll_CheckSpinMargin(HWND dialog, UIMSGINFO* info, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             MARGINTABLE* table, INT* value);
// scale 10 or 100; unit 0 millimetres, 1 inches; limits already in the unit.
int uiDspFll_ShowRangeMessage(UIMSGINFO* info, WORD itemId, INT scale, int unit, INT minimum, INT maximum);
int uiDspFll_ShowUnits(HWND dialog, MARGINTABLE* table, int unit);
int uiDspFll_SetRangeTexts(HWND dialog, const INT* ids, int count, int unit, const INT* minimum, const INT* maximum);
// 0 found, 1 none for this control or orientation, 3 item 7 unreadable, 6 it has no choices.
int uiDspFll_GetSideIconId(INT orientation, INT choiceCount, INT controlId, INT* iconId);
int uiDspFll_SideIconCallback(UIMSGINFO* info, WORD itemId, INT controlId, INT* iconId);

LRESULT uiDspFll_DialogHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_PaperListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_UnitRadioHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_MarginEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_MarginSpinHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_SideIconHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra);
LRESULT uiDspFll_OkButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
