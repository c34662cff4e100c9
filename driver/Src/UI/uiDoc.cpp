#include "uiDoc.h"

#include "PrpSheet.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiLParam.h"

namespace {
UIKEYEDLIST* ControlStates(HWND page) {
  PAGERECORD* r = uiLParam_GetRecord(page);
  return r && r->lists ? r->lists->controlStates : nullptr;
}
UIKEYEDLIST* ItemStates(HWND page) {
  PAGERECORD* r = uiLParam_GetRecord(page);
  return r && r->lists ? r->lists->itemStates : nullptr;
}
}  // namespace

CONTROLSTATE* uiDoc_FindControlState(HWND page, const CONTROLDEF* control) {
  if (!control) return nullptr;
  return static_cast<CONTROLSTATE*>(uiCom_FindKeyedNode(ControlStates(page), static_cast<uintptr_t>(control->controlId),
                                                        reinterpret_cast<uintptr_t>(page)));
}

ITEMSTATE* uiDoc_FindItemState(HWND page, WORD itemId) {
  return static_cast<ITEMSTATE*>(uiCom_FindKeyedNode(ItemStates(page), itemId, UI_ANY_SUBKEY));
}

INT uiDoc_GetCurrentBindingIndex(HWND page, const CONTROLDEF* control) {
  if (!control) return -1;
  if (control->bindingCount == 1) return 0;
  const CONTROLSTATE* state = uiDoc_FindControlState(page, control);
  return state ? state->currentBinding : -1;
}

const CONTROLBINDING* uiDoc_GetControlBinding(const CONTROLDEF* control, INT n) {
  if (!control || !control->bindings || n < 0 || n >= control->bindingCount) return nullptr;
  return &control->bindings[n];
}

WORD uiDoc_GetCurrentItemId(HWND page, const CONTROLDEF* control) {
  const CONTROLBINDING* b = uiDoc_GetControlBinding(control, uiDoc_GetCurrentBindingIndex(page, control));
  return b ? b->itemId : 0;
}

ITEMCHOICES* uiDoc_GetBindingChoices(HWND page, const CONTROLDEF* control, INT n) {
  const CONTROLBINDING* b = uiDoc_GetControlBinding(control, n);
  if (!b) return nullptr;
  auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(uiDataAc_GetChoiceCache(page), b->itemId,
                                                                 UI_ANY_SUBKEY));
  return node ? node->choices : nullptr;
}

ITEMCHOICES* uiDoc_GetCurrentChoices(HWND page, const CONTROLDEF* control) {
  return uiDoc_GetBindingChoices(page, control, uiDoc_GetCurrentBindingIndex(page, control));
}

int uiDoc_AcquireItemChoices(HWND page, HMODULE resources, void* dataFile, WORD itemId, const void* textBase,
                             const void* textList, ITEMCHOICES** out) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  UIKEYEDLIST* cache = uiDataAc_GetChoiceCache(page);
  if (!uiLParam_GetRecord(page) || !sheet || !cache || !out) return -1;
  if (auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(cache, itemId, UI_ANY_SUBKEY))) {
    ++node->references;
    *out = node->choices;
    return 0;
  }
  void* devmode = nullptr;
  void* printerData = nullptr;
  uiLParam_GetSettings(page, &devmode, &printerData);
  ITEMCHOICES* choices = CdmDdm_CreateItemChoices(sheet->printer, static_cast<CDDDFINFO*>(dataFile), itemId,
                                                  resources, textBase, textList, devmode, printerData);
  if (!choices) return -2;
  auto* node = static_cast<CHOICECACHENODE*>(psmem_memalloc(sizeof(CHOICECACHENODE), __FILE__, __LINE__));
  if (!node || !uiCom_AddKeyedNode(cache, itemId, UI_ANY_SUBKEY, node)) {
    if (node) psmem_memfree(node, __FILE__, __LINE__);
    CdmDdm_FreeItemChoices(choices);
    return -1;
  }
  *node = CHOICECACHENODE{itemId, choices, 1};
  *out = choices;
  return 0;
}

int uiDoc_ReleaseItemChoices(HWND page, WORD itemId) {
  UIKEYEDLIST* cache = uiDataAc_GetChoiceCache(page);
  auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(cache, itemId, UI_ANY_SUBKEY));
  if (!uiLParam_GetRecord(page) || !node) return 0;
  if (--node->references > 0) return 1;
  CdmDdm_FreeItemChoices(node->choices);
  psmem_memfree(node, __FILE__, __LINE__);
  return uiCom_RemoveListItem(cache, itemId, UI_ANY_SUBKEY);
}

int uiDoc_GetControlRange(UIMSGINFO* info, const CONTROLDEF* control, INT* minimum, INT* maximum) {
  if (!info || !control || !minimum || !maximum) return 0;
  if (control->kind == 1) {
    switch (uiDoc_GetCurrentItemId(info->page, control)) {
      case 306: *minimum = 7, *maximum = 600; return 1;
      case 359: *minimum = 5, *maximum = 24; return 1;
      case 385: *minimum = 50, *maximum = 240; return 1;
      default: return 1;
    }
  }
  const ITEMCHOICES* c = uiDoc_GetCurrentChoices(info->page, control);
  if (!c) return 0;
  if (c->listType == UI_CHOICES_LIST) {
    *minimum = 1;
    *maximum = c->count;
    return 1;
  }
  if ((c->listType == UI_CHOICES_RANGE || c->listType == UI_CHOICES_RANGE2) && c->count >= 2 && c->entries) {
    *minimum = static_cast<SHORT>(c->entries[0].value & 0xFFFF);
    *maximum = static_cast<SHORT>(c->entries[1].value & 0xFFFF);
    return 1;
  }
  return 0;
}
