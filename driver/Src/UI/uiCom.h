// Helpers shared by the user-interface module's entry points and pages.
#pragma once
#include <cstdint>

#include "platform/logfont.h"
#include "platform/winmodule.h"
#include "platform/winuser.h"
#include "platform/wsprintf.h"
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
UIKEYEDLIST* uiCom_CreateList();
// New node first in the list; 0 on a null list or data or no memory.
int uiCom_AddKeyedNode(UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey, void* data);
void* uiCom_FindKeyedNode(const UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey);
// Unlinks and frees the node (not its data); 0 when not found.
int uiCom_RemoveListItem(UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey);
// Frees the nodes and the list (not the data) and clears the pointer.
int uiCom_FreeList(UIKEYEDLIST** list);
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
int uiCom_GetUnitDecimals(WORD item, int inch, INT* decimals);
// Pattern 730 with both numbers at `decimals` places and the unit text (461
// in inches, else 460) into out (UI_RANGE_TEXT_CHARS); 0 when a number or
// the text does not fit or a string is missing.
constexpr int UI_RANGE_TEXT_CHARS = 128;
int uiCom_FormatRange(HMODULE resources, INT minimum, INT maximum, INT decimals, int inch, WCHAR* out);

// Positions count from the oldest node (0); the index must be below the count.
int uiCom_InsertNodeAt(UIKEYEDLIST* list, INT index, uintptr_t key, uintptr_t subKey, void* data);
void* uiCom_GetNodeDataAt(const UIKEYEDLIST* list, INT index);
int uiCom_RemoveNodeAt(UIKEYEDLIST* list, INT index);
// The newest matching node and the one before it (null for the front node).
UIKEYEDNODE* uiCom_FindNodeWithPrev(const UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey, UIKEYEDNODE** prev);

// Texts in the ANSI code page, a double-byte character counting two. The
// copies are tracked; 0 when a character has no ANSI form.
int uiCom_WideToAnsi(const WCHAR* text, char** ansi, INT* length);
// *length counts the terminator.
int uiCom_AnsiToWide(const char* ansi, WCHAR** text, INT* length);
// Bytes of at most the first 33 characters.
INT uiCom_AnsiLength(const WCHAR* text);
// Removes every single-byte character of `characters` (ANSI) from text in place.
int uiCom_RemoveChars(WCHAR* text, const char* characters);

// Character rules of a typed text; each list ends with a zero (lead) byte.
struct TEXTRULES {
  const BYTE* singleRanges;      // low, high pairs
  const BYTE* doubleRanges;      // low and high double-byte characters, high byte first
  const BYTE* forbiddenSingles;
  const BYTE* forbiddenDoubles;  // two bytes each, high byte first
  INT messageId;                 // UI_NO_ID: none
};
constexpr DWORD UI_TEXT_NUMERIC = 0x01, UI_TEXT_SIGN_SKIP = 0x10, UI_TEXT_SIGN_REFUSE = 0x20,
                UI_TEXT_DECIMAL = 0x40, UI_TEXT_NOT_BLANK = 0x100, UI_TEXT_EMPTY_OK = 0x200;
// 1 valid, 0 refused.
int uiCom_ValidateText(const WCHAR* text, const BYTE* singleRanges, const BYTE* doubleRanges,
                       const BYTE* forbiddenSingles, const BYTE* forbiddenDoubles, DWORD flags, INT decimals);

// A new text: string `stringId` (maxChars, 256 when not above 0) formatted
// with the arguments; 0 and null when it does not load or fit.
int uiCom_LoadFormattedStringArgs(WCHAR** result, INT maxChars, INT stringId, pel::FormatArgs args);
template <typename... A>
int uiCom_LoadFormattedString(WCHAR** result, INT maxChars, INT stringId, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return uiCom_LoadFormattedStringArgs(result, maxChars, stringId, pel::FormatArgs{items, sizeof...(A)});
}
// Caption string captionId (UI_NO_ID: caption) and text string textId
// (UI_NO_ID: text); -1 when the caption does not load or there is no text.
int uiCom_MessageBoxById(HWND owner, INT captionId, const WCHAR* caption, UINT type, INT textId,
                         const WCHAR* text);

// An optional sign and 1 to 10 digits: at most 4294967295 (2147483648
// after a minus), the bits kept in *value. 1 or 0.
int uiCom_ParseInt(const char* ansi, INT* value);
// 1 when the value lies in the range of the item type (8 a byte, 2 signed
// and 3 unsigned 16-bit, 1, 4, 5 and 10 signed 32-bit); 0 for another type.
int uiCom_FitsItemType(WORD itemType, long long value);
// uiCom_ParseInt refused outside the item type: 1 taken, 2 out of range, 0 not a number.
int uiCom_ParseItemValue(const char* ansi, WORD itemType, INT* value);
// value / 10^decimals with a fixed fraction ("0.05"); with flag 0x100 a zero
// fraction is left out. Only with flag 0x40. A new tracked text.
int uiCom_FormatFixed(WCHAR** text, INT decimals, int allowMinus, DWORD flags, INT value);
int uiCom_FormatNumber(WCHAR** text, INT decimals, int allowMinus, WORD itemType, INT value);
// Hundredths of an inch to tenths of a millimetre and back, rounded.
INT uiCom_InchToMm(INT value);
INT uiCom_MmToInch(INT value);
INT uiCom_ScaleByDpi(HDC dc, INT value, int index);
// Four margins; selector 0 to 3 one of them, 4 all.
int uiCom_GetMarginValues(const INT* record, int selector, INT* first, INT* second, INT* third, INT* fourth);
int uiCom_SetMarginValues(INT* record, int selector, INT first, INT second, INT third, INT fourth);

struct UIMSGINFO;
struct SHEETDATA;
int uiCom_ReadJobItem(const UIMSGINFO* info, WORD itemId, INT* value);
// 0xFFFF, 2 or 1 from model table 5, element 1.
INT uiCom_GetModelMode(void* dataFile);
INT uiCom_GetOutputMode(void* jobSettings, void* dataFile);
int uiCom_HasModelFlag(const SHEETDATA* sheet, DWORD mask);
int uiCom_SetUnitFlag(SHEETDATA* sheet, int unit);
// Asks the file system; the current folder stays.
int uiCom_FolderExists(const WCHAR* path);
// The rights query of the machine's settings; nothing is written.
int uiCom_CanWriteMachineKey();
// The pair as uiCom_GetWarningText; *status 0 for index 0 or 1 (and a null pair), else 1.
const WCHAR* uiCom_GetWarning(const UIWARNINGS* warnings, int index, int* status);

// The stamp pages' fonts: the display's TrueType families, then the data
// file's device fonts (a name only when it differs from the one before).
struct UIFONTNODE {
  UIFONTNODE* next;
  WCHAR faceName[32];
  LOGFONTW font;  // lfWidth 0
};
struct FONTLIST {
  INT count;  // TrueType fonts
  UIFONTNODE* trueType;
  INT deviceCount;
  WCHAR (*deviceNames)[32];
};
struct FONTTABLE {
  INT count;
  const LOGFONTW* fonts;
};
FONTLIST* uiCom_BuildFontList(void* dataFile);
void uiCom_FreeFontList(FONTLIST* list);
// status 0 found, 2 bad arguments, 10 no table, 11 not found.
const LOGFONTW* uiCom_FindFontByName(const FONTTABLE* table, const WCHAR* name, INT* status);
// The entry of the stamp page's font table for the face name that item
// itemId of the page's settings holds: kind 1 the name itself, 3 a device
// font by its display name (charSet and pitchAndFamily from its record),
// 2 an unknown name shown as string 436, 4 string 436 itself; 0 and null
// when the table has none of them.
const LOGFONTW* uiCom_FindPageFont(HWND page, const FONTTABLE* table, WORD itemId, INT* kind, BYTE* charSet,
                                   BYTE* pitchAndFamily);
