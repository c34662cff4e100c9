// The static tables the data-driven pages are made of: a control bound to
// settings items, the controls of one tab, a tab entry and a page.
#pragma once
#include <cstddef>

#include "platform/prsht.h"
#include "platform/wintypes.h"

struct UIMSGINFO;
struct CONTROLDEF;
// A control handler: (record, message, wParam, lParam, control, its argument).
typedef LRESULT (*UICONTROLPROC)(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* argument);

constexpr int UI_NO_ID = -3;    // no control, label or string
constexpr int UI_NO_TAB = -4;   // a window that is no page of a tab
constexpr int UI_TAB_SLOTS = 35;  // tab ids 0 to 34

struct ITEMBINDING {
  WORD itemId;
  SHORT refreshMask;  // bit 0: load at activation, bit 1: load after other changes
};
static_assert(sizeof(ITEMBINDING) == 4, "ITEMBINDING is two 16-bit fields");
typedef ITEMBINDING CONTROLBINDING;

// A control's first option record: flag 0x400 marks a length that follows
// the sheet's unit; a non-zero conversion.display shows the value converted.
constexpr WORD UI_OPTION_UNIT_LENGTH = 0x400;
struct CONTROLOPTION {
  WORD flags;
  struct {
    DWORD kind;
    DWORD display;
  } conversion;
};

// How the control's current choice list shows numbers: decimals, and
// whether the page converts the stored unit for display.
struct CONTROLVIEW {
  INT decimals;
  INT convertUnits;
};

struct CONTROLDEF {
  INT controlId;  // UI_NO_ID: a record without a window that sees every message
  INT bindingCount;
  const ITEMBINDING* bindings;
  SHORT kind;
  UICONTROLPROC handler;  // replaces the kind's family handler when set
  const void* extra;
  INT labelId;
  INT labelTextId;
  const BYTE* flags;  // 0x01 always enabled, 0x04 label follows the control
  const CONTROLOPTION* options = nullptr;  // the first option record, or null
  DWORD value = 0;
  INT captionId = UI_NO_ID;  // the caption string (also a range caption's mnemonic)
  const CONTROLVIEW* view = nullptr;
};

struct TABINFO {
  const CONTROLDEF* controls;
  WORD controlCount;
  DWORD helpTopicId;
  const INT* lockedIds;  // ended by UI_NO_ID, or null
  DWORD changed;
};

struct PAGEDEF;
struct TABDEF {
  INT tabId;
  TABINFO* tabInfo;
  const PAGEDEF* page;  // null for a tab that is only part of a page
};

struct PAGEDEF {
  WORD templateId;
  DLGPROC dialogProc;
  INT pageTabId;
  INT titleId;  // UI_NO_ID keeps the template's caption
  const TABDEF* const* subTabs;
  DWORD subTabCount;
};

// The control of the tab with that id; null when none.
const CONTROLDEF* uiCtrTbl_FindControl(const TABINFO* tab, INT controlId);

// The page-window forms of the table lookups (the sheet's tab table; tab
// indexes above 34 and UI_NO_TAB find nothing).
int uiCtrTbl_GetControlId(const CONTROLDEF* control, INT* id);
INT uiCtrTbl_GetBindingCount(const CONTROLDEF* control);
int uiCtrTbl_GetKind(const CONTROLDEF* control, SHORT* kind);
const void* uiCtrTbl_GetExtra(const CONTROLDEF* control);
TABINFO* uiDoc_GetTabInfo(HWND page, INT tab);
const CONTROLDEF* uiCtrTbl_GetTabControlTable(HWND page, INT tab);
INT uiCtrTbl_GetTabControlCount(HWND page, INT tab);
int uiDoc_GetTabControls(HWND page, INT tab, const CONTROLDEF** controls, INT* count);
const CONTROLDEF* uiCtrTbl_FindControl(HWND page, INT tab, INT controlId);
// The record of the info's tab that edits the same bindings with that kind.
const CONTROLDEF* uiCtrTbl_FindTwin(const UIMSGINFO* info, HWND page, const CONTROLDEF* control, SHORT kind);
int uiCtrTbl_FindBindingIndex(const CONTROLDEF* control, WORD itemId, INT* index);
// Entry n of an array of records of `size` bytes; null for a null base.
const void* uiCtrTbl_GetArrayEntry(const void* base, size_t size, INT n);
// The 35-slot tab table: slot n the tabInfo of the first definition of tab n.
TABINFO** uiCtrTbl_BuildTabArray(const TABDEF* const* tabDefs, int n);
int uiCtrTbl_FreeTabArray(TABINFO** array);
// The non-null pages of the definitions in their order (tracked; the caller frees it).
const PAGEDEF** uiCtrTbl_CollectPageDefs(const TABDEF* const* tabDefs, int n, int* count);
