// The page message layer: a page's dialog procedure picks the default
// handler of a message (23 slots, three tables by page type), may replace
// it, and calls it with a UIMSGINFO made for the call; the default
// handlers run the property-sheet protocol for every page.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "platform/prsht.h"

// The driver's own page messages.
constexpr UINT UIM_REFRESH = 2524, UIM_COMMIT = 2526, UIM_CANCEL = 2527, UIM_WARNINGS = 2528,
               UIM_STOREVALUE = 2529, UIM_CONTROLDATA = 2530, UIM_CONTROLMSG = 2531;
constexpr int UI_HANDLER_SLOTS = 23;
// Page types: 1 a sheet page, 3 a page of its own, 4 a dialog opened from a page.
constexpr SHORT UI_PAGE_SHEET = 1, UI_PAGE_PROP = 3, UI_PAGE_DIALOG = 4;

struct UIDISPATCH {
  UIMSGINFO* info;
  const CONTROLDEF* controls;
  INT count;
  SHORT pageType;
};
typedef LRESULT (*UIPAGEHANDLER)(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab,
                                 UIDISPATCH* dispatch);

// 1 with the slot's handler, 0 when the message has no slot or the type is unknown.
int uiMsg_GetDefaultHandler(UINT message, WPARAM wParam, const NMHDR* header, SHORT pageType,
                            UIPAGEHANDLER* handler, int* slot);
// Replaces *handler with `own` when the slots agree; 0 for a slot above 22.
int uiMsg_OverrideHandler(UIPAGEHANDLER own, int ownSlot, UIPAGEHANDLER* handler, int slot);
LRESULT uiMsg_CallWithMsgInfo(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, SHORT pageType,
                              UIPAGEHANDLER handler);
LRESULT uiMsg_DispatchToControls(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* controls, INT count, LRESULT fallback);
// The five buttons every page has besides its table.
const CONTROLDEF* uiMsg_StandardButtons(int* count);

LRESULT uiMsg_RouteControlMessage(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_OnInitPage(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_OnInitDialog(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_SetActiveHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_KillActiveHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_ResetHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_ApplyHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_HelpHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_MeasureItemHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_EraseBkgndHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_PaintDestroyHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_StoreValueHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);
LRESULT uiMsg_PendingWarningsHandler(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*);

// The tab reloaded and redisplayed as at PSN_SETACTIVE (the record's tab index).
int uiMsg_OnSetActive(UIMSGINFO* info, HWND page, const CONTROLDEF* controls, INT count);
// The tab hears the page is left; 1 (a control keeps it) shows it again.
LRESULT uiMsg_OnKillActive(UIMSGINFO* info, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                         const CONTROLDEF* controls, INT count);
// How an apply or reset reaches the owner: a sheet page tells the sheet,
// a dialog marks its owner page changed.
constexpr int UI_APPLY_SHEET = 1, UI_APPLY_DIALOG = 2;
LRESULT uiMsg_OnApply(UIMSGINFO* info, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                    const CONTROLDEF* controls, INT count, int mode);
LRESULT uiMsg_OnReset(UIMSGINFO* info, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                    const CONTROLDEF* controls, INT count, int mode);
// PSN_HELP opens the tab's help topic; always 1.
int uiMsg_ShowHelp(HWND page, UINT message, WPARAM wParam, LPARAM notify, INT tab);
// Labels shown and enabled by their items' states (only those of the
// record's changed ids when onlyListed).
int uiMsg_RefreshControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count, int onlyListed);
// A read-only sheet: controls disabled unless always enabled, locked ids shown disabled.
int uiMsg_ApplyReadOnlyState(UIMSGINFO* info, const CONTROLDEF* controls, INT count, const TABINFO* tab);
// The finishing steps of the settings before they are written back.
int uiMsg_CommitSettings(UIMSGINFO* info);
// The help topic of a tab help id, or null.
const WCHAR* uiMsg_HelpTopic(DWORD helpId);
HMODULE uiMsg_GetResourceModule();
