#include "uiDocMng.h"

#include "TzDmItem.h"
#include "psmem.h"
#include "TzPD.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiLParam.h"
#include "uiMsg.h"

UICONTROLPROC uiDocMng_GetKindHandler(SHORT) { return nullptr; }

// The tables list no bound controls yet: there is nothing to read.
int uiDocMng_InitTabItems(UIMSGINFO* info, const CONTROLDEF*, INT) { return info ? 1 : 0; }

// Until the constraint check is built every control shows its first
// binding, and each binding the choice equal to its value.
int uiDocMng_ComputeControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  if (!info || (!controls && count > 0)) return 0;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    CONTROLSTATE* state = uiDoc_FindControlState(info->page, c);
    if (!state || c->bindingCount <= 0) continue;
    state->currentBinding = 0;
    for (INT n = 0; n < c->bindingCount; ++n) {
      BINDINGVALUE* v = uiDoc_GetBinding(info, c, n);
      state->bindings[n].choiceIndex =
          v ? uiDoc_FindChoiceIndex(uiDoc_GetBindingChoices(info->page, c, n), &v->value, v->valueType) : -1;
    }
  }
  return 1;
}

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

int uiDocMng_GetItemShowState(UIMSGINFO* info, WORD itemId) {
  WORD kind = 0;
  return info && uiDoc_GetItemStatus(info->page, itemId, &kind, nullptr) ? kind : 0;
}

// The tab's states go; its next activation builds them from the settings.
int uiDocMng_AfterApply(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  return info ? uiDocMng_RemoveControlStates(info, controls, count) : 0;
}

int uiDocMng_FinishSettings(UIMSGINFO* info) { return info ? 1 : 0; }

int uiDocMng_CreateControlStates(HWND page, UIMSGINFO* info, PAGERECORD* record, const CONTROLDEF* controls,
                                 INT count) {
  HMODULE resources = TzPD_GetResourceModule();
  void* data = info ? info->dataFile : nullptr;
  // Without the resource module only texts given by number are missing.
  if (!data || !record || !record->lists || !record->lists->controlStates ||
      !record->lists->itemStates || !uiDataAc_GetChoiceCache(page) || (!controls && count > 0))
    return 0;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    bool failed = c->bindingCount < 0;
    INT held = 0;  // this control's bindings that hold a reference
    for (INT n = 0; !failed && n < c->bindingCount; ++n, held = n) {
      const CONTROLBINDING* b = uiDoc_GetControlBinding(c, n);
      const int made = b ? uiDoc_CreateControlState(page, c, record->lists->controlStates) : -1;
      if (made == -1) {
        failed = true;
        break;
      }
      // A control kept from an earlier activation holds its references.
      if (made == 2 && n == 0) break;
      ITEMCHOICES* choices = nullptr;
      const int got = uiDoc_AcquireItemChoices(page, resources, data, b->itemId, nullptr, nullptr, &choices);
      if (got == -2) continue;
      if (got == -1) {
        failed = true;
        break;
      }
      if (uiDoc_CreateItemState(page, b->itemId, CdmDdm_GetChoiceCount(choices)) == -1) {
        uiDoc_ReleaseItemChoices(page, b->itemId);
        failed = true;
        break;
      }
    }
    if (failed) {
      // The earlier controls' states go, and what this one holds so far.
      uiDocMng_RemoveControlStates(info, controls, i);
      if (held > 0) {
        CONTROLDEF part = *c;
        part.bindingCount = held;
        uiDocMng_RemoveControlStates(info, &part, 1);
      }
      uiDoc_RemoveControlState(page, c->controlId, record->lists->controlStates);
      return 0;
    }
  }
  return 1;
}

int uiDocMng_RemoveControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  PAGERECORD* record = info ? uiLParam_GetRecord(info->page) : nullptr;
  if (!record || !record->lists || (!controls && count > 0)) return 0;
  int r = 1;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    if (c->bindingCount < 0) {
      r = 0;
      continue;
    }
    // A tab applied and then reset releases its references once.
    if (!uiDoc_FindControlState(info->page, c)) continue;
    for (INT n = 0; n < c->bindingCount; ++n) {
      const CONTROLBINDING* b = uiDoc_GetControlBinding(c, n);
      if (!b) {
        r = 0;
        break;
      }
      uiDoc_RemoveControlState(info->page, c->controlId, record->lists->controlStates);
      uiDoc_ReleaseItemChoices(info->page, b->itemId);
      uiDoc_RemoveItemState(b->itemId, record->lists->itemStates);
    }
  }
  return r;
}
