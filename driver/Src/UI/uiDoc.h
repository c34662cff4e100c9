// The item data model's records: the choices an item offers, the conflicts
// of its value and choices, and what each bound control shows.
#pragma once
#include <cstdint>

#include "CdmDdmChoice.h"
#include "uiCom.h"
#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "platform/wintypes.h"

struct CHOICECACHENODE {
  WORD itemId;
  ITEMCHOICES* choices;
  DWORD references;
};

struct CNSTCONFLICT;
struct ITEMSTATE {
  WORD itemId;
  INT choiceCount;
  CNSTCONFLICT* current;
  CNSTCONFLICT** choices;  // choiceCount records, in choice order
};

struct BINDINGVALUE {
  WORD itemId;
  WORD valueType;
  INT size;
  uint64_t value;  // a number, or a pointer into the settings for texts and records
};
static_assert(sizeof(BINDINGVALUE) == 16, "BINDINGVALUE is 16 bytes");

struct BINDINGSTATE {
  INT choiceIndex;  // -1: no choice equals the value
  BINDINGVALUE value;
};

constexpr INT UI_NO_BINDING = -6;
struct CONTROLSTATE {
  DWORD controlId;
  INT currentBinding;  // UI_NO_BINDING when none
  BINDINGSTATE* bindings;  // one per binding of the control
};

struct SHOWCONDITION {
  DWORD sourceControlId;
  SHORT itemId;
  DWORD kind;  // 1 compares the value
  DWORD value;
  INT companionId;  // UI_NO_ID: none
};

// Bindings and choices of a page's controls (the page keeps its record).
CONTROLSTATE* uiDoc_FindControlState(HWND page, const CONTROLDEF* control);
ITEMSTATE* uiDoc_FindItemState(HWND page, WORD itemId);
INT uiDoc_GetCurrentBindingIndex(HWND page, const CONTROLDEF* control);
WORD uiDoc_GetCurrentItemId(HWND page, const CONTROLDEF* control);
const CONTROLBINDING* uiDoc_GetControlBinding(const CONTROLDEF* control, INT n);
ITEMCHOICES* uiDoc_GetCurrentChoices(HWND page, const CONTROLDEF* control);
ITEMCHOICES* uiDoc_GetBindingChoices(HWND page, const CONTROLDEF* control, INT n);
// 0 with the item's choices (cached, one reference more), -2 when the item
// has none, -1 on failure.
int uiDoc_AcquireItemChoices(HWND page, HMODULE resources, void* dataFile, WORD itemId, const void* textBase,
                             const void* textList, ITEMCHOICES** out);
// 1 while references stay; at the last the choices go (the removal result).
int uiDoc_ReleaseItemChoices(HWND page, WORD itemId);
int uiDoc_GetControlRange(UIMSGINFO* info, const CONTROLDEF* control, INT* minimum, INT* maximum);

// Bindings and their values.
int uiDoc_SetCurrentBindingIndex(HWND page, const CONTROLDEF* control, INT index);
INT uiDoc_GetBindingValue(HWND page, const CONTROLDEF* control, INT n);
INT uiDoc_GetCurrentValue(HWND page, const CONTROLDEF* control);
BINDINGVALUE* uiDoc_GetCurrentBinding(HWND page, const CONTROLDEF* control);
BINDINGVALUE* uiDoc_GetBinding(const UIMSGINFO* info, const CONTROLDEF* control, INT n);
int uiDoc_GetBindingInfo(BINDINGVALUE* value, WORD* itemId, WORD* type, INT* size, void** address);
int uiDoc_GetBindingItemId(const BINDINGVALUE* value, WORD* itemId);
int uiDoc_GetBindingValueType(const BINDINGVALUE* value, WORD* type);
int uiDoc_GetBindingValueAddress(BINDINGVALUE* value, void** address);
// The first entry whose value equals the value; -1 when none.
INT uiDoc_FindChoiceIndex(const ITEMCHOICES* choices, const void* value, WORD type);
const WCHAR* uiDoc_GetBindingCaption(HWND page, const CONTROLDEF* control, INT n);
ITEMCHOICES* uiDoc_FindItemChoices(const UIMSGINFO* info, WORD itemId);

// Checks the choices of every binding whose refresh mask shares a bit with
// mode against the constraints (mode 1 all choices, 2 the binding's own);
// filter is handed to the rules unchanged. 1, or 0 on failure.
int uiDoc_CheckControlChoices(UIMSGINFO* info, const CONTROLDEF* controls, INT count, int mode, const WORD* filter);
int uiDoc_CheckItemChoices(HWND page, void* devmode, void* printerData, const CONTROLDEF* control, WORD itemId,
                           WORD type, const ITEMCHOICES* choices, INT n, int mode, const WORD* filter);

// Conflict states of an item's value and of its choices.
int uiDoc_GetItemStatus(HWND page, WORD itemId, WORD* kind, INT* first);
int uiDoc_GetCurrentItemStatus(HWND page, const CONTROLDEF* control, WORD* kind, INT* first);
int uiDoc_GetChoiceStatus(HWND page, WORD itemId, INT n, WORD* kind, INT* first);
CNSTCONFLICT* uiDoc_GetChoiceConflict(HWND page, WORD itemId, INT n);
CNSTCONFLICT* uiDoc_GetStateChoiceConflict(const ITEMSTATE* state, INT n);
int uiDoc_SetItemStatus(HWND page, WORD itemId, WORD kind);
int uiDoc_SetChoiceStatus(HWND page, WORD itemId, INT n, WORD kind);
// The ids to refresh after the current item's value: 1 whenever the binding exists.
int uiDoc_GetCurrentRefreshList(HWND page, const CONTROLDEF* control, WORD** ids, WORD* count);

// Making and removing states. The create calls answer 2 for a state that
// exists, 0 when made and -1 on failure (nothing kept).
int uiDoc_CreateControlState(HWND page, const CONTROLDEF* control, UIKEYEDLIST* list);
int uiDoc_RemoveControlState(HWND page, INT controlId, UIKEYEDLIST* list);
int uiDoc_CreateItemState(HWND page, WORD itemId, INT choiceCount);
int uiDoc_FreeItemState(WORD itemId, UIKEYEDLIST* list, ITEMSTATE* state);
int uiDoc_RemoveItemState(WORD itemId, UIKEYEDLIST* list);
// One item's choices and state built again (another holder keeps the same choices).
int uiDoc_RefreshItemChoices(HWND page, INT tab, WORD itemId);
// One item's cached choices made again from the data file and the
// settings as they are now, for every holder, and its state with them.
int uiDoc_ReloadItemChoices(HWND page, HMODULE resources, void* dataFile, WORD itemId);
// The bound values read again from the settings.
int uiDoc_ReloadBindingValues(UIMSGINFO* info, const CONTROLDEF* controls, INT count);
int uiDoc_ReloadControlValues(UIMSGINFO* info, const CONTROLDEF* control);

// Show conditions: *show 1 or 0.
int uiDoc_EvalShowCondition(UIMSGINFO* info, HWND page, const CONTROLDEF* control, const SHOWCONDITION* condition,
                            INT* show);
int uiDoc_ApplyShowCondition(UIMSGINFO* info, HWND page, const CONTROLDEF* control, const SHOWCONDITION* condition);


// Label handlers of the page tables: on activation and after a change each
// writes its text, then passes the call to the kind's family handler.
LRESULT uiDoc_OnRangeCaption(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* argument);
LRESULT uiDoc_OnRangeLabel(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* argument);
LRESULT uiDoc_OnUnitLabel(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* argument);
// The range text of an item's bounds (tenths of a millimetre converted to
// hundredths of an inch when inch is 1) into out (UI_RANGE_TEXT_CHARS).
int uiDoc_FormatRangeText(WORD item, INT maximum, INT minimum, int inch, WCHAR* out);
// The unit text (461 in inches, else 460) into each control of the
// 0-terminated id list; 0 for a null list or without the resource module.
int uiDoc_SetUnitTexts(HWND page, int inch, const INT* ids);
