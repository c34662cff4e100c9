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
