#include "uiDocMng.h"

#include "TzDmItem.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiMsg.h"

UICONTROLPROC uiDocMng_GetKindHandler(SHORT) { return nullptr; }

// The tables list no bound controls yet: there is nothing to read.
int uiDocMng_InitTabItems(UIMSGINFO* info, const CONTROLDEF*, INT) { return info ? 1 : 0; }

int uiDocMng_ComputeControlStates(UIMSGINFO* info, const CONTROLDEF*, INT) { return info ? 1 : 0; }

int uiDocMng_RefreshTab(UIMSGINFO* info, const WORD* changedIds) {
  if (!info || !info->page) return 0;
  HWND data = info->dataWindow ? info->dataWindow : info->page;
  SendMessageW(GetParent(data), PSM_CHANGED, reinterpret_cast<WPARAM>(data), 0);
  TABINFO** table = uiDataAc_GetTabTable(info->page);
  const TABINFO* tab = table && info->tabIndex >= 0 && info->tabIndex < UI_TAB_SLOTS ? table[info->tabIndex] : nullptr;
  if (tab)
    uiMsg_DispatchToControls(info, UIM_REFRESH, 0, reinterpret_cast<LPARAM>(changedIds), tab->controls,
                             tab->controlCount, 0);
  return 1;
}

int uiDocMng_ChangeItemValue(UIMSGINFO* info, const CONTROLDEF*, WORD itemId, WORD type, INT size,
                             const void* value, WORD** changedIds) {
  if (!info || !info->settings || !changedIds) return 0;
  *changedIds = nullptr;
  if (TzDM_SetItem(itemId, info->settings, info->printerData, type, size, value) != DMITEM_OK) return 0;
  auto* ids = static_cast<WORD*>(psmem_memalloc(2 * sizeof(WORD), __FILE__, __LINE__));
  if (!ids) return 0;
  ids[0] = itemId;
  ids[1] = 0;
  *changedIds = ids;
  return 1;
}

int uiDocMng_GetItemShowState(UIMSGINFO*, WORD) { return 0; }

int uiDocMng_AfterApply(UIMSGINFO* info, const CONTROLDEF*, INT) { return info ? 1 : 0; }

int uiDocMng_FinishSettings(UIMSGINFO* info) { return info ? 1 : 0; }
