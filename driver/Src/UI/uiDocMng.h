// The tab-level operations of the item data model that the page message
// layer calls: which binding and choice each control shows, value changes
// through the constraint handler, the tab's refresh after a change, and
// the finishing steps before the settings are written back.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

struct BINDINGVALUE;

// The family handler of a control kind (the kind table); null for none.
UICONTROLPROC uiDocMng_GetKindHandler(SHORT kind);
// Reads the tab's bound values into its control states.
int uiDocMng_InitTabItems(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
int uiDocMng_ComputeControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
// After a change: the page is marked changed, the tab's values and states
// are read again with its choices checked, and the changed ids are
// delivered with UIM_REFRESH to every control of the tab.
int uiDocMng_RefreshTab(UIMSGINFO* info, const WORD* changedIds);
// A new value for the binding's item through the constraint check: 1
// applied (*changedIds: a tracked, zero-terminated list the caller frees),
// 3 the value is the stored one, 2 another change is under way or the
// change was not applied, -1 failure (also a value that is no choice).
int uiDocMng_ChangeItemValue(UIMSGINFO* info, const CONTROLDEF* control, BINDINGVALUE* binding, INT unused,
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

// The tab's bound items (controls with an id, bindings and flag bit 1
// clear) reset to the data file's defaults: *ids (tracked, the caller frees
// it) lists the items that were reset, in walk order, *count their number.
int uiDocMng_ResetTabToDefaults(UIMSGINFO* info, void* devmode, void* printerData, INT* count, WORD** ids);
// ids null: only the bindings are counted.
int uiDocMng_CollectTabItems(UIMSGINFO* info, void* devmode, void* printerData, INT* bindings, INT* reset,
                             WORD* ids, int doReset);
// The control's binding of the leading control's current item becomes its
// current one: 1 when moved.
int uiDocMng_FollowControl(HWND page, const void* unused, const CONTROLDEF* control, INT tab, INT leaderId);

// Captions. out holds 256 characters.
constexpr int UI_CAPTION_CHARS = 256;
int uiDocMng_InsertMnemonic(WCHAR* out, const WCHAR* caption, const WCHAR* mnemonic, const WCHAR* marker);
int uiDocMng_FormatCaption(HMODULE resources, WCHAR* out, const WCHAR* caption, INT mnemonicId, INT suffixId,
                           const WCHAR* insert);
int uiDocMng_LoadCaption(HMODULE resources, WCHAR* out, INT captionId, INT mnemonicId, INT suffixId,
                         const WCHAR* insert);
int uiDocMng_FormatItemCaption(HWND page, WCHAR* out, WORD itemId, INT mnemonicId, INT suffixId, const WCHAR* insert);
int uiDocMng_JoinStrings(HMODULE resources, WCHAR* out, INT id1, INT id2, INT id3);
