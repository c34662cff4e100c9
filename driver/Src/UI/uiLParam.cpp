#include "uiLParam.h"

#include "psmem.h"

namespace {
bool AllocCopy(UISETDAT* to, const UISETDAT* from) { return uiSetDat_Alloc(to) && uiSetDat_Copy(to, from); }

// A list that still holds entries belongs to the controls that added them.
void FreeIfEmpty(UIKEYEDLIST** list) {
  if (*list && uiCom_GetListCount(*list) == 0) uiCom_FreeList(list);
}
}  // namespace

PAGERECORD* uiLParam_Create(HWND dataWindow, SHEETDATA* sheet, const UISETDAT* pair, const UISETDAT* third) {
  if (!sheet || !uiSetDat_IsValid(pair)) return nullptr;
  auto* record = static_cast<PAGERECORD*>(psmem_memalloc(sizeof(PAGERECORD), __FILE__, __LINE__));
  if (!record) return nullptr;
  *record = PAGERECORD{};
  record->sheet = sheet;
  record->dataWindow = dataWindow;
  bool ok = AllocCopy(&record->current, pair) && AllocCopy(&record->saved, pair) &&
            (!uiSetDat_IsValid(third) || AllocCopy(&record->third, third));
  for (auto& list : record->kept) ok = ok && (list = uiCom_CreateList()) != nullptr;
  if (ok) {
    record->lists = static_cast<UILISTPAIR*>(psmem_memalloc(sizeof(UILISTPAIR), __FILE__, __LINE__));
    ok = record->lists != nullptr;
    if (ok) {
      record->lists->controlStates = uiCom_CreateList();
      record->lists->itemStates = uiCom_CreateList();
      ok = record->lists->controlStates && record->lists->itemStates;
    }
  }
  if (!ok) uiLParam_Destroy(&record);
  return record;
}

int uiLParam_Destroy(PAGERECORD** record) {
  if (!record) return 0;
  if (!*record) return 1;
  PAGERECORD* r = *record;
  uiLParam_FreeSettings(r);
  if (r->lists) {
    FreeIfEmpty(&r->lists->controlStates);
    FreeIfEmpty(&r->lists->itemStates);
    psmem_memfree(r->lists, __FILE__, __LINE__);
  }
  for (auto& list : r->kept) FreeIfEmpty(&list);
  psmem_memfree(r, __FILE__, __LINE__);
  *record = nullptr;
  return 1;
}

PAGERECORD* uiLParam_GetRecord(HWND window) {
  return window ? reinterpret_cast<PAGERECORD*>(GetWindowLongPtrW(window, DWLP_USER)) : nullptr;
}

SHEETDATA* uiLParam_GetPageData(HWND window) {
  PAGERECORD* r = uiLParam_GetRecord(window);
  return r ? r->sheet : nullptr;
}

namespace {
int GetPair(const UISETDAT* pair, void** devmode, void** printerData) {
  if (!devmode) return 0;
  *devmode = pair->settings;
  if (!printerData) return 0;
  *printerData = pair->printerData;
  return 1;
}
}  // namespace

int uiLParam_GetSettings(HWND window, void** devmode, void** printerData) {
  PAGERECORD* r = uiLParam_GetRecord(window);
  return r ? GetPair(&r->current, devmode, printerData) : 0;
}

int uiLParam_GetSavedSettings(HWND window, void** devmode, void** printerData) {
  PAGERECORD* r = uiLParam_GetRecord(window);
  return r ? GetPair(&r->saved, devmode, printerData) : 0;
}

int uiLParam_RestoreSettings(PAGERECORD* record, int fromSaved) {
  if (!record || !uiSetDat_IsValid(&record->current)) return 0;
  const UISETDAT* from = fromSaved || !uiSetDat_IsValid(&record->third) ? &record->saved : &record->third;
  return uiSetDat_Copy(&record->current, from);
}

int uiLParam_SaveCurrentSettings(PAGERECORD* record) {
  if (!record) return 0;
  if (!uiSetDat_IsValid(&record->third) && !uiSetDat_Alloc(&record->third)) return 0;
  return uiSetDat_Copy(&record->third, &record->current);
}

void uiLParam_FreeSettings(PAGERECORD* record) {
  if (!record) return;
  uiSetDat_Free(&record->current);
  uiSetDat_Free(&record->saved);
  uiSetDat_Free(&record->third);
}
