// The item data model's records: the choices an item offers, the conflicts
// of its value and choices, and what each bound control shows.
#pragma once
#include <cstdint>

#include "CdmDdmChoice.h"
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
