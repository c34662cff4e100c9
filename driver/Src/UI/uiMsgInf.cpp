/*
 * Fills and reads the record a handler gets with a message. uiMsgInf_Init builds it from the
 * page's sheet data and settings record; the accessors tolerate a null record, so a handler can
 * call them without testing it first. The item-id list is the one member freed here; settings,
 * printer data and data file are borrowed pointers.
 */
#include "uiMsgInf.h"

#include <cstring>

#include "PrpSheet.h"
#include "psmem.h"

int uiMsgInf_Init(UIMSGINFO* info, HWND page, HWND dataWindow, INT tabIndex, INT message) {
  if (!info) return 0;
  // Clears the pointers without looking at them, so a record that still owns an id list must give
  // it up before being initialised again.
  std::memset(info, 0, sizeof *info);
  info->message = message;
  info->page = page;
  info->dataWindow = dataWindow;
  info->tabIndex = tabIndex;
  // Without sheet data the page mode stays 0, which means not editable.
  if (SHEETDATA* sheet = uiLParam_GetPageData(page)) {
    info->pageMode = sheet->mayChange ? 1 : 0;
    info->dataFile = sheet->dataFile;
  }
  // The pointers lead to the page's current settings themselves, so a handler that writes through
  // them changes what the page holds.
  if (PAGERECORD* r = uiLParam_GetRecord(page)) {
    info->settings = r->current.settings;
    info->printerData = r->current.printerData;
  }
  return 1;
}

INT uiMsgInf_GetMessage(const UIMSGINFO* info) { return info ? info->message : 0; }
int uiMsgInf_SetMessage(UIMSGINFO* info, INT message) { return info ? (info->message = message, 1) : 0; }
INT uiMsgInf_GetValue(const UIMSGINFO* info) { return info ? info->value : 0; }
int uiMsgInf_SetValue(UIMSGINFO* info, INT value) { return info ? (info->value = value, 1) : 0; }
HWND uiMsgInf_GetWindow(const UIMSGINFO* info) { return info ? info->page : nullptr; }
HWND uiMsgInf_GetDataWindow(const UIMSGINFO* info) { return info ? info->dataWindow : nullptr; }
INT uiMsgInf_GetPageMode(const UIMSGINFO* info) { return info ? info->pageMode : 0; }
INT uiMsgInf_GetTabIndex(const UIMSGINFO* info) { return info ? info->tabIndex : -1; }
INT uiMsgInf_GetTargetKind(const UIMSGINFO* info) { return info ? info->targetKind : 0; }
int uiMsgInf_SetTargetKind(UIMSGINFO* info, INT kind) { return info ? (info->targetKind = kind, 1) : 0; }
WORD* uiMsgInf_GetItemIds(const UIMSGINFO* info) { return info ? info->itemIds : nullptr; }
int uiMsgInf_SetItemIds(UIMSGINFO* info, WORD* ids) { return info ? (info->itemIds = ids, 1) : 0; }

int uiMsgInf_HasItemId(const UIMSGINFO* info, WORD id) {
  if (!info || !info->itemIds) return 0;
  // Zero ends the list: for 3, 7, 0 the ids 3 and 7 are found, and an id of 0 never matches.
  for (const WORD* p = info->itemIds; *p; ++p)
    if (*p == id) return 1;
  return 0;
}

int uiMsgInf_SetTarget(UIMSGINFO* info, INT kind, WORD* ids, const CONTROLDEF* control) {
  if (!info) return 0;
  // Passing the list already held must not free it, since the same pointer is stored again below.
  if (info->itemIds && info->itemIds != ids) psmem_memfree(info->itemIds, __FILE__, __LINE__);
  info->targetKind = kind;
  info->itemIds = ids;
  info->control = control;
  return 1;
}

UICONTROLPROC uiMsgInf_GetHandler(const UIMSGINFO* info) { return info ? info->handler : nullptr; }
const CONTROLDEF* uiMsgInf_GetControl(const UIMSGINFO* info) { return info ? info->control : nullptr; }
INT uiMsgInf_GetExtra(const UIMSGINFO* info) { return info ? info->extra : -1; }
int uiMsgInf_SetExtra(UIMSGINFO* info, INT extra) { return info ? (info->extra = extra, 1) : 0; }
void* uiMsgInf_GetDataFile(const UIMSGINFO* info) { return info ? info->dataFile : nullptr; }

int uiMsgInf_GetSettings(const UIMSGINFO* info, void** devmode, void** printerData) {
  if (!info || !devmode || !printerData) return 0;
  *devmode = info->settings;
  *printerData = info->printerData;
  return 1;
}

int uiMsgInf_GetSettingsPair(const UIMSGINFO* info, UISETDAT* pair) {
  if (!info || !pair) return 0;
  pair->settings = info->settings;
  pair->printerData = info->printerData;
  return 1;
}
