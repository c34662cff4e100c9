#include "uiKpData.h"

#include "psmem.h"
#include "uiLParam.h"

UIKEYEDLIST** uiKpData_GetList(int kind, HWND window) {
  if (kind < 0 || kind > 2) return nullptr;
  PAGERECORD* r = uiLParam_GetRecord(window);
  return r ? &r->kept[kind] : nullptr;
}

int uiKpData_AddEntry(int kind, HWND window, INT key, uintptr_t subKey, void* data) {
  UIKEYEDLIST** list = uiKpData_GetList(kind, window);
  if (!data || !list || !*list) return -1;
  if (uiCom_FindKeyedNode(*list, static_cast<uintptr_t>(key), subKey)) return 2;
  auto* entry = static_cast<UIKEPTENTRY*>(psmem_memalloc(sizeof(UIKEPTENTRY), __FILE__, __LINE__));
  if (!entry) return -1;
  *entry = UIKEPTENTRY{key, data};
  if (!uiCom_AddKeyedNode(*list, static_cast<uintptr_t>(key), subKey, entry)) {
    psmem_memfree(entry, __FILE__, __LINE__);
    return -1;
  }
  return 0;
}

void* uiKpData_FindNode(int kind, HWND window, INT key, uintptr_t subKey) {
  UIKEYEDLIST** list = uiKpData_GetList(kind, window);
  auto* entry = list ? static_cast<UIKEPTENTRY*>(uiCom_FindKeyedNode(*list, static_cast<uintptr_t>(key), subKey))
                     : nullptr;
  return entry ? entry->data : nullptr;
}

int uiKpData_RemoveEntry(int kind, HWND window, INT key, uintptr_t subKey) {
  UIKEYEDLIST** list = uiKpData_GetList(kind, window);
  auto* entry = list ? static_cast<UIKEPTENTRY*>(uiCom_FindKeyedNode(*list, static_cast<uintptr_t>(key), subKey))
                     : nullptr;
  if (!entry) return 0;
  const int removed = uiCom_RemoveListItem(*list, static_cast<uintptr_t>(key), subKey);
  psmem_memfree(entry, __FILE__, __LINE__);
  return removed;
}
