// Helpers shared by the user-interface module's entry points and pages.
#pragma once
#include <cstdint>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Reads the printer's leak-report switch once per process; with no handle
// the printer is opened by name. 0 when that open fails, else 1.
int uiCom_InitLeakCheckOnce(HANDLE printer, const WCHAR* printerName);

// A counted list whose nodes carry a key, a sub-key and the caller's data;
// a lookup with sub-key UI_ANY_SUBKEY matches any sub-key.
constexpr uintptr_t UI_ANY_SUBKEY = 0xFFFF;
struct UIKEYEDNODE {
  uintptr_t key;
  uintptr_t subKey;
  UIKEYEDNODE* next;
  void* data;
};
struct UIKEYEDLIST {
  INT count;
  UIKEYEDNODE* first;
};
UIKEYEDLIST* uiCom_CreateKeyedList();
// New node first in the list; 0 on a null list or data or no memory.
int uiCom_AddKeyedNode(UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey, void* data);
void* uiCom_FindKeyedNode(const UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey);
// Unlinks and frees the node (not its data); 0 when not found.
int uiCom_RemoveListItem(UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey);
// Frees the nodes and the list (not the data) and clears the pointer.
int uiCom_FreeKeyedList(UIKEYEDLIST** list);
INT uiCom_GetListCount(const UIKEYEDLIST* list);
void* uiCom_FirstNodeData(const UIKEYEDLIST* list, UIKEYEDNODE** next);
void* uiCom_NextNodeData(UIKEYEDNODE* node, UIKEYEDNODE** next);

// The warnings a sheet shows once its first page is drawn: the device or
// option warning and the paper-fit warning, each a tracked text or null.
struct UIWARNINGS {
  WCHAR* texts[2];
};
const WCHAR* uiCom_GetWarningText(const UIWARNINGS* warnings, int index, int* last);
void uiCom_FreeWarnings(UIWARNINGS** warnings);

// The start-up check of a sheet's settings: flag 1 the device constraint
// check (its list of changed items), flag 2 the paper-fit warning. 1 with
// *warnings (null when no text was made), 0 on failure.
int uiCom_BuildStartupWarnings(HMODULE resources, HANDLE printer, void* dataFile, void* devmode, void* printerData,
                               int mode, int flags, int documentSheet, int messageId, UIWARNINGS** warnings);

// Lengths and ranges as the pages show them. Direction 2 converts a stored
// value for display, 1 back: items 268, 269, 311 and 324 are held in tenths,
// 351 to 354 and 373 as shown (1 for these items); others are copied (0).
int uiCom_ConvertForDisplay(int direction, WORD item, WORD type, const void* value, INT* out);
// Decimals of a length item in inches or millimetres; 0 (out untouched) for
// an item that is no length.
int uiCom_GetDecimals(WORD item, int inch, INT* decimals);
// Pattern 730 with both numbers at `decimals` places and the unit text (461
// in inches, else 460) into out (UI_RANGE_TEXT_CHARS); 0 when a number or
// the text does not fit or a string is missing.
constexpr int UI_RANGE_TEXT_CHARS = 128;
int uiCom_FormatRangeText(HMODULE resources, INT minimum, INT maximum, INT decimals, int inch, WCHAR* out);
