// The tab-level operations of the item data model that the page message
// layer calls. Until the constraint handler and the control families are
// built they act as when nothing conflicts: the finishing steps change
// nothing, a value change writes the value and reports its id, and control
// states take the first binding and the choice equal to the value.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

// The family handler of a control kind; null for kinds not built.
UICONTROLPROC uiDocMng_GetKindHandler(SHORT kind);
// Reads the tab's bound values into its control states.
int uiDocMng_InitTabItems(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
int uiDocMng_ComputeControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
// After a change: the page is marked changed and the changed ids are
// delivered with UIM_REFRESH to every control of the tab.
int uiDocMng_RefreshTab(UIMSGINFO* info, const WORD* changedIds);
// Writes `value` into the item and hands back the ids that changed in
// *changedIds (a tracked, zero-terminated list).
int uiDocMng_ChangeItemValue(UIMSGINFO* info, const CONTROLDEF* control, WORD itemId, WORD type, INT size,
                             const void* value, WORD** changedIds);
// The show state of an item (0 shown, 1 and 12 disabled, 6 hidden).
int uiDocMng_GetItemShowState(UIMSGINFO* info, WORD itemId);
// The controls' step after an apply or reset.
int uiDocMng_AfterApply(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
// The finishing steps of the settings before they are written back.
int uiDocMng_FinishSettings(UIMSGINFO* info);

struct PAGERECORD;
// The states of a tab's controls and of their items, with one reference of
// each binding's choices; on a failure none of the tab's states stay.
int uiDocMng_CreateControlStates(HWND page, UIMSGINFO* info, PAGERECORD* record, const CONTROLDEF* controls,
                                 INT count);
// Each binding's reference released and its item's state removed.
int uiDocMng_RemoveControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
