// The record every page handler and control handler receives with a
// message: made per call from the page's record and freed after it.
#pragma once
#include "uiCtrTbl.h"
#include "uiSetDat.h"
#include "platform/winuser.h"

struct UIMSGINFO {
  INT message;
  INT value;
  HWND page;
  HWND dataWindow;  // whose parent hears PSM_CHANGED
  INT pageMode;     // 1 editable
  INT tabIndex;     // UI_NO_TAB: none
  INT targetKind;   // 1: refresh the controls of itemIds after the handler
  WORD* itemIds;    // zero-terminated, owned
  UICONTROLPROC handler;
  const CONTROLDEF* control;
  INT extra;
  void* dataFile;
  void* settings;
  void* printerData;
};

int uiMsgInf_Init(UIMSGINFO* info, HWND page, HWND dataWindow, INT tabIndex, INT message);
INT uiMsgInf_GetMessage(const UIMSGINFO* info);
int uiMsgInf_SetMessage(UIMSGINFO* info, INT message);
INT uiMsgInf_GetValue(const UIMSGINFO* info);
int uiMsgInf_SetValue(UIMSGINFO* info, INT value);
HWND uiMsgInf_GetWindow(const UIMSGINFO* info);
HWND uiMsgInf_GetDataWindow(const UIMSGINFO* info);
INT uiMsgInf_GetPageMode(const UIMSGINFO* info);
INT uiMsgInf_GetTabIndex(const UIMSGINFO* info);
INT uiMsgInf_GetTargetKind(const UIMSGINFO* info);
int uiMsgInf_SetTargetKind(UIMSGINFO* info, INT kind);
WORD* uiMsgInf_GetItemIds(const UIMSGINFO* info);
int uiMsgInf_SetItemIds(UIMSGINFO* info, WORD* ids);
int uiMsgInf_HasItemId(const UIMSGINFO* info, WORD id);
// A previous list other than `ids` is freed.
int uiMsgInf_SetTarget(UIMSGINFO* info, INT kind, WORD* ids, const CONTROLDEF* control);
UICONTROLPROC uiMsgInf_GetHandler(const UIMSGINFO* info);
const CONTROLDEF* uiMsgInf_GetControl(const UIMSGINFO* info);
INT uiMsgInf_GetExtra(const UIMSGINFO* info);
int uiMsgInf_SetExtra(UIMSGINFO* info, INT extra);
void* uiMsgInf_GetDataFile(const UIMSGINFO* info);
int uiMsgInf_GetSettings(const UIMSGINFO* info, void** devmode, void** printerData);
int uiMsgInf_GetSettingsPair(const UIMSGINFO* info, UISETDAT* pair);
