/*
 * Holds the state behind data-driven property pages: which settings item a control edits, the
 * value read for it, the choices it offers and the conflicts found for them. Choice lists sit in
 * the sheet's shared cache with a reference count; control and item states sit in the lists of the
 * page record. Choices come first, since their count sizes the item state. Values are reloaded
 * from the settings, and the checks work on the item state's conflict records, whose severities
 * the status getters return. The label handlers at the end write their text and then pass the
 * message on.
 */
#include "uiDoc.h"

#include <cstring>

#include "CdmDdmDefaults.h"
#include "CnstHndl.h"
#include "CnstRang.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"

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

// The key is the control id plus the page handle, so equal ids on two pages have separate states.
// uiDoc_CreateControlState and uiDoc_RemoveControlState build it with the same casts; a negative
// id such as UI_NO_ID is sign-extended and must be widened alike in all three.
CONTROLSTATE* uiDoc_FindControlState(HWND page, const CONTROLDEF* control) {
  if (!control) return nullptr;
  return static_cast<CONTROLSTATE*>(uiCom_FindKeyedNode(ControlStates(page), static_cast<uintptr_t>(control->controlId),
                                                        reinterpret_cast<uintptr_t>(page)));
}

// Items are keyed by id alone, so controls of the page that edit the same item share its conflict
// records.
ITEMSTATE* uiDoc_FindItemState(HWND page, WORD itemId) {
  return static_cast<ITEMSTATE*>(uiCom_FindKeyedNode(ItemStates(page), itemId, UI_ANY_SUBKEY));
}

// A control with one binding answers 0 even before it has a state. Otherwise the stored index is
// returned, which may still be UI_NO_BINDING; -1 means there is no state.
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

// Returns 0 for no item: uiDoc_GetControlBinding rejects an index outside 0 to bindingCount - 1,
// which covers the -1 of a missing state.
WORD uiDoc_GetCurrentItemId(HWND page, const CONTROLDEF* control) {
  const CONTROLBINDING* b = uiDoc_GetControlBinding(control, uiDoc_GetCurrentBindingIndex(page, control));
  return b ? b->itemId : 0;
}

// Reads the cache without counting a reference, so the pointer lasts until the item's last release
// or its next reload.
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

// Returns 0 with the choices, -1 when page data or memory is missing and -2 when no choices could
// be built. A success counts one reference and needs one matching uiDoc_ReleaseItemChoices.
int uiDoc_AcquireItemChoices(HWND page, HMODULE resources, void* dataFile, WORD itemId, const void* textBase,
                             const void* textList, ITEMCHOICES** out) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  UIKEYEDLIST* cache = uiDataAc_GetChoiceCache(page);
  if (!uiLParam_GetRecord(page) || !sheet || !cache || !out) return -1;
  // A cached item is returned as it is; the resources, data file and text arguments matter just
  // for the first holder, and changed settings do not rebuild the list here.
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
  // Until the node is in the cache nothing else owns the choices, so both are freed here if adding
  // it fails.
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
  // With two holders the first release goes from 2 to 1 and keeps the list; the second reaches 0
  // and frees the choices, the node and the cache entry.
  if (--node->references > 0) return 1;
  CdmDdm_FreeItemChoices(node->choices);
  psmem_memfree(node, __FILE__, __LINE__);
  return uiCom_RemoveListItem(cache, itemId, UI_ANY_SUBKEY);
}

// Gives fixed limits for kind 1, 1 to count for a list, and the values of the first two entries
// for a range. A kind 1 control with an item not named here returns 1 with both outputs unchanged,
// so the caller must set them beforehand.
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
  // Entry 0 is the minimum and entry 1 the maximum. Their low 16 bits are read as signed, so
  // 0xFF9C gives -100 and not 65436.
  if ((c->listType == UI_CHOICES_RANGE || c->listType == UI_CHOICES_RANGE2) && c->count >= 2 && c->entries) {
    *minimum = static_cast<SHORT>(c->entries[0].value & 0xFFFF);
    *maximum = static_cast<SHORT>(c->entries[1].value & 0xFFFF);
    return 1;
  }
  return 0;
}

namespace {
// The index is checked against the control's bindingCount, the same count that sized the array in
// uiDoc_CreateControlState.
BINDINGSTATE* BindingState(HWND page, const CONTROLDEF* control, INT n) {
  CONTROLSTATE* state = uiDoc_FindControlState(page, control);
  if (!state || !state->bindings || n < 0 || n >= control->bindingCount) return nullptr;
  return &state->bindings[n];
}

CNSTCONFLICT* StateConflict(const ITEMSTATE* state, INT n) {
  if (!state || !state->choices || n < 0 || n >= state->choiceCount) return nullptr;
  return state->choices[n];
}

// Both outputs receive the severity; kind is required, first may be null. Without a record nothing
// is written.
int StatusOf(const CNSTCONFLICT* c, WORD* kind, INT* first) {
  if (!kind || !c) return 0;
  *kind = c->severity;
  if (first) *first = static_cast<INT>(c->severity);
  return 1;
}

// A value of type 6 is a text held by its address.
const void* Compared(const uint64_t* cell, WORD type) {
  // Other types are compared in place, through the cell's address. A type 6 cell holding 0 gives
  // null, which uiDoc_FindChoiceIndex treats as no match.
  if (type != 6) return cell;
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(*cell));
}
}  // namespace

int uiDoc_SetCurrentBindingIndex(HWND page, const CONTROLDEF* control, INT index) {
  CONTROLSTATE* state = uiDoc_FindControlState(page, control);
  if (!state || index < 0 || index >= control->bindingCount) return 0;
  state->currentBinding = index;
  return 1;
}

INT uiDoc_GetBindingValue(HWND page, const CONTROLDEF* control, INT n) {
  const BINDINGSTATE* b = BindingState(page, control, n);
  return b ? b->choiceIndex : -1;
}

// The single-binding shortcut of uiDoc_GetCurrentBindingIndex does not apply here: even a control
// with one binding gives -1 until its current binding has been set.
INT uiDoc_GetCurrentValue(HWND page, const CONTROLDEF* control) {
  const CONTROLSTATE* state = uiDoc_FindControlState(page, control);
  if (!state || state->currentBinding == UI_NO_BINDING) return -1;
  return uiDoc_GetBindingValue(page, control, state->currentBinding);
}

BINDINGVALUE* uiDoc_GetCurrentBinding(HWND page, const CONTROLDEF* control) {
  const CONTROLSTATE* state = uiDoc_FindControlState(page, control);
  if (!state || state->currentBinding == UI_NO_BINDING) return nullptr;
  BINDINGSTATE* b = BindingState(page, control, state->currentBinding);
  return b ? &b->value : nullptr;
}

BINDINGVALUE* uiDoc_GetBinding(const UIMSGINFO* info, const CONTROLDEF* control, INT n) {
  BINDINGSTATE* b = info ? BindingState(info->page, control, n) : nullptr;
  return b ? &b->value : nullptr;
}

// The address points into the stored binding state, so a write through it changes the binding's
// value, and it is invalid after uiDoc_RemoveControlState. Outputs passed as null are skipped.
int uiDoc_GetBindingInfo(BINDINGVALUE* value, WORD* itemId, WORD* type, INT* size, void** address) {
  if (!value) return 0;
  if (itemId) *itemId = value->itemId;
  if (type) *type = value->valueType;
  if (size) *size = value->size;
  if (address) *address = &value->value;
  return 1;
}

int uiDoc_GetBindingItemId(const BINDINGVALUE* value, WORD* itemId) {
  if (!value || !itemId) return 0;
  *itemId = value->itemId;
  return 1;
}

int uiDoc_GetBindingValueType(const BINDINGVALUE* value, WORD* type) {
  if (!value || !type) return 0;
  *type = value->valueType;
  return 1;
}

int uiDoc_GetBindingValueAddress(BINDINGVALUE* value, void** address) {
  if (!value || !address) return 0;
  *address = &value->value;
  return 1;
}

// Returns the lowest index that compares equal, so the first of two duplicates wins, or -1 for no
// match or an empty list. For type 6, value must point to a full 64-bit cell, because all of it is
// read as an address.
INT uiDoc_FindChoiceIndex(const ITEMCHOICES* choices, const void* value, WORD type) {
  if (!choices || !choices->entries || !value || choices->count <= 0) return -1;
  const void* wanted = Compared(static_cast<const uint64_t*>(value), type);
  for (INT i = 0; i < choices->count; ++i) {
    const void* entry = Compared(&choices->entries[i].value, type);
    if (entry && wanted && CdmDdm_CompareValues(type, entry, wanted) == 0) return i;
  }
  return -1;
}

const WCHAR* uiDoc_GetBindingCaption(HWND page, const CONTROLDEF* control, INT n) {
  return CdmDdm_GetChoiceCaption(uiDoc_GetBindingChoices(page, control, n));
}

ITEMCHOICES* uiDoc_FindItemChoices(const UIMSGINFO* info, WORD itemId) {
  if (!info) return nullptr;
  auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(uiDataAc_GetChoiceCache(info->page), itemId,
                                                                 UI_ANY_SUBKEY));
  return node ? node->choices : nullptr;
}

int uiDoc_GetItemStatus(HWND page, WORD itemId, WORD* kind, INT* first) {
  const ITEMSTATE* state = uiDoc_FindItemState(page, itemId);
  return state ? StatusOf(state->current, kind, first) : 0;
}

int uiDoc_GetCurrentItemStatus(HWND page, const CONTROLDEF* control, WORD* kind, INT* first) {
  const CONTROLSTATE* state = uiDoc_FindControlState(page, control);
  if (!state || state->currentBinding == UI_NO_BINDING) return 0;
  const CONTROLBINDING* b = uiDoc_GetControlBinding(control, state->currentBinding);
  return b ? uiDoc_GetItemStatus(page, b->itemId, kind, first) : 0;
}

int uiDoc_GetChoiceStatus(HWND page, WORD itemId, INT n, WORD* kind, INT* first) {
  return StatusOf(uiDoc_GetChoiceConflict(page, itemId, n), kind, first);
}

CNSTCONFLICT* uiDoc_GetChoiceConflict(HWND page, WORD itemId, INT n) {
  return StateConflict(uiDoc_FindItemState(page, itemId), n);
}

CNSTCONFLICT* uiDoc_GetStateChoiceConflict(const ITEMSTATE* state, INT n) { return StateConflict(state, n); }

// The severity is stored as one byte, so a kind of 0x0102 would be kept as 2. An item without a
// state or record is refused.
int uiDoc_SetItemStatus(HWND page, WORD itemId, WORD kind) {
  ITEMSTATE* state = uiDoc_FindItemState(page, itemId);
  if (!state || !state->current) return 0;
  state->current->severity = static_cast<BYTE>(kind);
  return 1;
}

int uiDoc_SetChoiceStatus(HWND page, WORD itemId, INT n, WORD kind) {
  CNSTCONFLICT* c = uiDoc_GetChoiceConflict(page, itemId, n);
  if (!c) return 0;
  c->severity = static_cast<BYTE>(kind);
  return 1;
}

// Returns 1 once the current binding is known, even if the item has no state; ids and count are
// then left alone, so the caller must preset them. The ids are the conflict record's own array,
// not a copy.
int uiDoc_GetCurrentRefreshList(HWND page, const CONTROLDEF* control, WORD** ids, WORD* count) {
  const INT index = uiDoc_GetCurrentBindingIndex(page, control);
  if (index == -1 || index == UI_NO_BINDING) return 0;
  const CONTROLBINDING* b = uiDoc_GetControlBinding(control, index);
  if (!b) return 0;
  const ITEMSTATE* state = uiDoc_FindItemState(page, b->itemId);
  if (state && state->current) {
    if (ids) *ids = state->current->c;
    if (count) *count = state->current->countC;
  }
  return 1;
}

// Returns 0 for a new state, 2 when one exists and is kept, -1 on failure. A new state has no
// current binding, so uiDoc_GetCurrentValue gives -1 until uiDoc_SetCurrentBindingIndex is called.
int uiDoc_CreateControlState(HWND page, const CONTROLDEF* control, UIKEYEDLIST* list) {
  if (!control || !list || control->bindingCount < 0) return -1;
  const uintptr_t key = static_cast<uintptr_t>(control->controlId), sub = reinterpret_cast<uintptr_t>(page);
  if (uiCom_FindKeyedNode(list, key, sub)) return 2;
  auto* state = static_cast<CONTROLSTATE*>(psmem_memalloc(sizeof(CONTROLSTATE), __FILE__, __LINE__));
  if (!state) return -1;
  *state = CONTROLSTATE{static_cast<DWORD>(control->controlId), UI_NO_BINDING, nullptr};
  if (control->bindingCount > 0) {
    state->bindings = static_cast<BINDINGSTATE*>(
        psmem_memalloc(sizeof(BINDINGSTATE) * static_cast<size_t>(control->bindingCount), __FILE__, __LINE__));
    if (!state->bindings) {
      psmem_memfree(state, __FILE__, __LINE__);
      return -1;
    }
    for (INT i = 0; i < control->bindingCount; ++i) {
      state->bindings[i] = BINDINGSTATE{};
      // The item id is set now because uiDoc_ReloadControlValues reads it from here to know what
      // to load.
      state->bindings[i].value.itemId = control->bindings ? control->bindings[i].itemId : 0;
    }
  }
  if (!uiCom_AddKeyedNode(list, key, sub, state)) {
    psmem_memfree(state->bindings, __FILE__, __LINE__);
    psmem_memfree(state, __FILE__, __LINE__);
    return -1;
  }
  return 0;
}

int uiDoc_RemoveControlState(HWND page, INT controlId, UIKEYEDLIST* list) {
  const uintptr_t key = static_cast<uintptr_t>(controlId), sub = reinterpret_cast<uintptr_t>(page);
  auto* state = static_cast<CONTROLSTATE*>(uiCom_FindKeyedNode(list, key, sub));
  if (!state) return 0;
  const int r = uiCom_RemoveListItem(list, key, sub);
  psmem_memfree(state->bindings, __FILE__, __LINE__);
  psmem_memfree(state, __FILE__, __LINE__);
  return r;
}

// Makes one conflict record for the item and one per choice, so record n belongs to choice n;
// three choices need four records. Returns 0 for a new state, 2 when one exists and keeps its old
// count, -1 on failure.
int uiDoc_CreateItemState(HWND page, WORD itemId, INT choiceCount) {
  UIKEYEDLIST* list = ItemStates(page);
  if (!list || choiceCount < 0) return -1;
  if (uiCom_FindKeyedNode(list, itemId, UI_ANY_SUBKEY)) return 2;
  auto* state = static_cast<ITEMSTATE*>(psmem_memalloc(sizeof(ITEMSTATE), __FILE__, __LINE__));
  if (!state) return -1;
  *state = ITEMSTATE{itemId, choiceCount, nullptr, nullptr};
  // The state is registered before its records are made, so a later failure can use
  // uiDoc_FreeItemState, which also drops the list entry.
  if (!uiCom_AddKeyedNode(list, itemId, UI_ANY_SUBKEY, state)) {
    psmem_memfree(state, __FILE__, __LINE__);
    return -1;
  }
  bool made = (state->current = CnstHndl_CreateConflictList()) != nullptr;
  if (made && choiceCount > 0) {
    state->choices = static_cast<CNSTCONFLICT**>(
        psmem_memalloc(sizeof(CNSTCONFLICT*) * static_cast<size_t>(choiceCount), __FILE__, __LINE__));
    made = state->choices != nullptr;
    for (INT i = 0; made && i < choiceCount; ++i) made = (state->choices[i] = CnstHndl_CreateConflictList()) != nullptr;
  }
  if (made) return 0;
  uiDoc_FreeItemState(itemId, list, state);
  return -1;
}

// The list entry is removed by item id, so state must be the one stored under that id.
int uiDoc_FreeItemState(WORD itemId, UIKEYEDLIST* list, ITEMSTATE* state) {
  if (!state) return 0;
  CnstHndl_FreeConflictList(state->current);
  for (INT i = 0; state->choices && i < state->choiceCount; ++i) CnstHndl_FreeConflictList(state->choices[i]);
  psmem_memfree(state->choices, __FILE__, __LINE__);
  psmem_memfree(state, __FILE__, __LINE__);
  return uiCom_RemoveListItem(list, itemId, UI_ANY_SUBKEY);
}

// A missing state counts as removed and returns 1, which lets a refresh or reload go on for an
// item that had none.
int uiDoc_RemoveItemState(WORD itemId, UIKEYEDLIST* list) {
  auto* state = static_cast<ITEMSTATE*>(uiCom_FindKeyedNode(list, itemId, UI_ANY_SUBKEY));
  return state ? uiDoc_FreeItemState(itemId, list, state) : 1;
}

// Gives up one reference, takes a new one and sizes a new item state. The list is rebuilt just
// when that reference was the last: 1 goes to 0 and the choices are built anew, while 2 goes to 1
// and back to 2 with the same choices.
int uiDoc_RefreshItemChoices(HWND page, INT tab, WORD itemId) {
  HMODULE resources = TzPD_GetResourceModule();
  void* data = uiDataAc_GetDataFile(page);
  UIKEYEDLIST* states = ItemStates(page);
  TABINFO** table = uiDataAc_GetTabTable(page);
  if (!data || !states || !table || tab < 0 || tab >= UI_TAB_SLOTS || !table[tab]) return 0;
  if (!uiDoc_ReleaseItemChoices(page, itemId) || !uiDoc_RemoveItemState(itemId, states)) return 0;
  ITEMCHOICES* choices = nullptr;
  if (uiDoc_AcquireItemChoices(page, resources, data, itemId, nullptr, nullptr, &choices) != 0) return 0;
  if (uiDoc_CreateItemState(page, itemId, CdmDdm_GetChoiceCount(choices)) == -1) {
    // The reference just taken is given back, or the count would stay one too high and the choices
    // would outlive their holders.
    uiDoc_ReleaseItemChoices(page, itemId);
    return 0;
  }
  return 1;
}

// Swaps the choices inside the cache node, so holders keep their references and find the new list
// at their next lookup. Unlike uiDoc_RefreshItemChoices it rebuilds whatever the count is.
// ITEMCHOICES pointers fetched earlier are invalid afterwards.
int uiDoc_ReloadItemChoices(HWND page, HMODULE resources, void* dataFile, WORD itemId) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  UIKEYEDLIST* states = ItemStates(page);
  auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(uiDataAc_GetChoiceCache(page), itemId,
                                                                 UI_ANY_SUBKEY));
  if (!sheet || !states || !node || !dataFile) return 0;
  void* devmode = nullptr;
  void* printerData = nullptr;
  uiLParam_GetSettings(page, &devmode, &printerData);
  ITEMCHOICES* fresh = CdmDdm_CreateItemChoices(sheet->printer, static_cast<CDDDFINFO*>(dataFile), itemId, resources,
                                                nullptr, nullptr, devmode, printerData);
  if (!fresh) return 0;
  // The old list is freed once the new one exists, so a failed build leaves the old choices in
  // place.
  CdmDdm_FreeItemChoices(node->choices);
  node->choices = fresh;
  // The state follows the new count of choices.
  if (!uiDoc_RemoveItemState(itemId, states)) return 0;
  return uiDoc_CreateItemState(page, itemId, CdmDdm_GetChoiceCount(fresh)) == -1 ? 0 : 1;
}

// Copies the settings into the control's bindings. A failed read ends the loop with the earlier
// bindings already updated. The choice index beside the value is not recomputed here.
int uiDoc_ReloadControlValues(UIMSGINFO* info, const CONTROLDEF* control) {
  if (!info || !control || control->bindingCount < 0) return 0;
  for (INT n = 0; n < control->bindingCount; ++n) {
    BINDINGVALUE* v = uiDoc_GetBinding(info, control, n);
    if (!v) return 0;
    // Items above 0x8FFF are not read from the settings and keep the value they have; 0x8FFF
    // itself is still read.
    if (v->itemId > 0x8FFF) continue;
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    // Reading into locals keeps the binding's type, size and value consistent: a failed read
    // changes none of them.
    if (TzDM_GetItem(v->itemId, info->settings, info->printerData, &type, &size, &cell) != DMITEM_OK) return 0;
    v->valueType = type;
    v->size = size;
    v->value = cell;
  }
  return 1;
}

// Controls without bindings are passed over. The first failure stops the run, so the controls
// after it keep their old values.
int uiDoc_ReloadBindingValues(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  if (!info || (!controls && count > 0)) return 0;
  for (INT i = 0; i < count; ++i)
    if (controls[i].bindingCount != 0 && !uiDoc_ReloadControlValues(info, &controls[i])) return 0;
  return 1;
}

// Checks the item as a whole first, with no value and the record state->current, then single
// choices with their own records. Mode 1 takes all choices of a list, mode 2 just the one chosen
// in binding n; for a list, another mode returns 0.
int uiDoc_CheckItemChoices(HWND page, void* devmode, void* printerData, const CONTROLDEF* control, WORD itemId,
                           WORD type, const ITEMCHOICES* choices, INT n, int mode, const WORD* filter) {
  auto* data = static_cast<CDDDFINFO*>(uiDataAc_GetDataFile(page));
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  ITEMSTATE* state = uiDoc_FindItemState(page, itemId);
  if (!data || !sheet || !state || !state->current || !choices) return 0;
  if (CnstHndl_CheckItemValue(0, sheet->printer, data, devmode, printerData, filter, itemId, type, nullptr,
                              state->current, nullptr) != 0)
    return 0;
  const SHORT list = CdmDdm_GetChoiceListType(choices);
  if (list == 0) return 0;
  // The two entries of a range are limits and not choices, so the work ends with the item check,
  // whatever the mode.
  if (list == UI_CHOICES_RANGE || list == UI_CHOICES_RANGE2) return 1;
  // With five choices mode 1 runs from 0 to 4, while mode 2 narrows both ends to the chosen index,
  // say 3. An empty list gives last = -1 and the loop does not run.
  INT first = 0, last = CdmDdm_GetChoiceCount(choices) - 1;
  if (mode == 2) {
    const CONTROLSTATE* cs = uiDoc_FindControlState(page, control);
    if (!cs || n < 0 || n >= control->bindingCount) return 0;
    first = last = cs->bindings[n].choiceIndex;
    // Nothing is chosen, so no choice is left to check; this is no failure.
    if (first == -1) return 1;
  } else if (mode != 1) {
    return 0;
  }
  for (INT i = first; i <= last; ++i) {
    const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(choices, i);
    // The record comes from the item state, so its choiceCount must cover the list; an index
    // without a record ends the check with 0.
    CNSTCONFLICT* record = uiDoc_GetStateChoiceConflict(state, i);
    if (!e || !record) return 0;
    // A text choice holds the text's address; the rules take the text.
    const void* value = &e->value;
    if (type == 6) std::memcpy(&value, &e->value, sizeof value);
    if (CnstHndl_CheckItemValue(0, sheet->printer, data, devmode, printerData, filter, itemId, type, value, record,
                                nullptr) != 0)
      return 0;
  }
  return 1;
}

// mode is both the refreshMask bit to match and the scope handed to uiDoc_CheckItemChoices: a mask
// of 1 takes part in mode 1, a mask of 2 in mode 2, and 3 in both.
int uiDoc_CheckControlChoices(UIMSGINFO* info, const CONTROLDEF* controls, INT count, int mode, const WORD* filter) {
  if (!info || (!controls && count > 0)) return 0;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    for (INT n = 0; n < c->bindingCount; ++n) {
      BINDINGVALUE* v = uiDoc_GetBinding(info, c, n);
      const ITEMCHOICES* choices = uiDoc_GetBindingChoices(info->page, c, n);
      const CONTROLBINDING* b = uiDoc_GetControlBinding(c, n);
      // A binding that has no state or no cached choices is skipped and does not fail the run.
      if (!v || !choices || !b || !(b->refreshMask & mode)) continue;
      WORD item = 0, type = 0;
      if (!uiDoc_GetBindingItemId(v, &item) || !uiDoc_GetBindingValueType(v, &type)) return 0;
      if (!uiDoc_CheckItemChoices(info->page, info->settings, info->printerData, c, item, type, choices, n, mode,
                                  filter))
        return 0;
    }
  }
  return 1;
}

// The return value tells whether the condition could be evaluated; the answer is in show. The
// source control on the info's tab must currently edit the condition's item and, for kind 1, hold
// its value too: with a wanted 3, a current 3 shows and a 4 hides.
int uiDoc_EvalShowCondition(UIMSGINFO* info, HWND page, const CONTROLDEF* control, const SHOWCONDITION* condition,
                            INT* show) {
  if (!info || !page || !control || !condition || !show) return 0;
  TABINFO** table = uiDataAc_GetTabTable(page);
  const TABINFO* tab = table && info->tabIndex >= 0 && info->tabIndex < UI_TAB_SLOTS ? table[info->tabIndex] : nullptr;
  const CONTROLDEF* source = uiCtrTbl_FindControl(tab, static_cast<INT>(condition->sourceControlId));
  if (!source) return 0;
  *show = 1;
  BINDINGVALUE* current = uiDoc_GetCurrentBinding(page, source);
  // A source without a current binding hides nothing: show stays 1.
  if (!current) return 1;
  if (current->itemId != static_cast<WORD>(condition->itemId)) {
    *show = 0;
  } else if (condition->kind == 1) {
    const uint64_t wanted = condition->value;
    if (CdmDdm_CompareValues(current->valueType, &current->value, &wanted) != 0) *show = 0;
  }
  return 1;
}

// The control and its companion get the same answer. If the condition cannot be evaluated, both
// windows stay as they are.
int uiDoc_ApplyShowCondition(UIMSGINFO* info, HWND page, const CONTROLDEF* control, const SHOWCONDITION* condition) {
  INT show = 1;
  if (!uiDoc_EvalShowCondition(info, page, control, condition, &show)) return 0;
  auto apply = [&](INT id) {
    HWND w = GetDlgItem(page, id);
    if (!w) return;
    // Hiding alone is not enough: a hidden window that stays enabled can still be reached through
    // its mnemonic.
    EnableWindow(w, show ? TRUE : FALSE);
    ShowWindow(w, show ? SW_SHOW : SW_HIDE);
  };
  apply(control->controlId);
  if (condition->companionId != UI_NO_ID) apply(condition->companionId);
  return 1;
}

namespace {

// Labels are written when the page becomes active and after a change.
bool LabelMoment(UINT message, LPARAM lParam) {
  // lParam is an NMHDR pointer for WM_NOTIFY, so the message is tested before the pointer is read.
  if (message == UIM_REFRESH) return true;
  return message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}

// The label handlers end here, so the next handler gets the message whether or not a text was
// written. The result is 0 when there is none.
LRESULT PassOn(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
               const void* argument) {
  UICONTROLPROC next = uiMsgInf_GetHandler(info);
  return next ? next(info, message, wParam, lParam, control, argument) : 0;
}

int InchFlag(HWND page) {
  const SHEETDATA* sheet = uiLParam_GetPageData(page);
  return sheet && sheet->inch == 1 ? 1 : 0;
}

}  // namespace

// The id list ends with 0, unlike lists ended by UI_NO_ID. The buffer holds up to 32 characters
// and the terminator, and one loaded text serves all the ids.
int uiDoc_SetUnitTexts(HWND page, int inch, const INT* ids) {
  HMODULE resources = TzPD_GetResourceModule();
  if (!ids || !resources) return 0;
  WCHAR unit[33] = {};
  LoadStringW(resources, inch ? 461 : 460, unit, 33);
  for (const INT* id = ids; *id; ++id) SetDlgItemTextW(page, *id, unit);
  return 1;
}

// The maximum comes before the minimum here, the reverse of uiCom_FormatRange. Limits must be
// passed before inch conversion, since that is done here.
int uiDoc_FormatRangeText(WORD item, INT maximum, INT minimum, int inch, WCHAR* out) {
  if (!out) return 0;
  if (inch == 1) {
    minimum = CnstRang_MmToInch100(minimum);
    maximum = CnstRang_MmToInch100(maximum);
  }
  // The count starts as the inch flag, and uiCom_GetUnitDecimals is then given the item to adjust
  // it.
  INT decimals = inch;
  uiCom_GetUnitDecimals(item, inch, &decimals);
  return uiCom_FormatRange(TzPD_GetResourceModule(), minimum, maximum, decimals, inch, out);
}

LRESULT uiDoc_OnUnitLabel(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* argument) {
  if (info && control && LabelMoment(message, lParam)) {
    const INT ids[] = {control->controlId, 0};
    uiDoc_SetUnitTexts(info->page, InchFlag(info->page), ids);
  }
  return PassOn(info, message, wParam, lParam, control, argument);
}

// Puts the first binding's range into the caption. Without a binding, a known range or the right
// moment the text stays as it was, and the message is passed on in each case.
LRESULT uiDoc_OnRangeCaption(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* argument) {
  INT lo = 0, hi = 0;
  if (info && control && control->bindingCount > 0 && control->bindings && LabelMoment(message, lParam) &&
      uiDoc_GetControlRange(info, control, &lo, &hi)) {
    const WORD item = control->bindings[0].itemId;
    // The shown limits start as copies of the raw ones, so they hold usable numbers even if a
    // conversion writes nothing.
    INT shownLo = lo, shownHi = hi;
    uiCom_ConvertForDisplay(2, item, 5, &lo, &shownLo);
    uiCom_ConvertForDisplay(2, item, 5, &hi, &shownHi);
    WCHAR range[UI_RANGE_TEXT_CHARS] = {}, caption[UI_CAPTION_CHARS] = {};
    // The shown maximum goes first, to match the parameter order of uiDoc_FormatRangeText;
    // swapping the two would print the range backwards.
    if (uiDoc_FormatRangeText(item, shownHi, shownLo, InchFlag(info->page), range) &&
        uiDocMng_FormatItemCaption(info->page, caption, item, control->captionId, 466, range))
      SetDlgItemTextW(info->page, control->controlId, caption);
  }
  return PassOn(info, message, wParam, lParam, control, argument);
}

// Writes the bare range, without a caption around it, and takes the limits straight from the
// item's cached choices. A plain list or a missing entry leaves the text alone.
LRESULT uiDoc_OnRangeLabel(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* argument) {
  if (!info || !control || control->bindingCount <= 0 || !control->bindings || !LabelMoment(message, lParam))
    return PassOn(info, message, wParam, lParam, control, argument);
  const WORD item = control->bindings[0].itemId;
  const ITEMCHOICES* choices = uiDoc_FindItemChoices(info, item);
  const SHORT list = CdmDdm_GetChoiceListType(choices);
  const CHOICEENTRY* first = CdmDdm_GetChoiceEntry(choices, 0);
  const CHOICEENTRY* second = CdmDdm_GetChoiceEntry(choices, 1);
  if ((list == UI_CHOICES_RANGE || list == UI_CHOICES_RANGE2) && first && second) {
    // The edit box of the item on this tab says how its value is shown.
    TABINFO** table = uiDataAc_GetTabTable(info->page);
    const TABINFO* tab =
        table && info->tabIndex >= 0 && info->tabIndex < UI_TAB_SLOTS ? table[info->tabIndex] : nullptr;
    const CONTROLOPTION* option = nullptr;
    // The first kind 4 control whose first binding is this item decides. Without one, option stays
    // null and the limits are shown as stored, with no decimals.
    for (WORD i = 0; tab && i < tab->controlCount; ++i) {
      const CONTROLDEF& c = tab->controls[i];
      if (c.kind == 4 && c.bindingCount > 0 && c.bindings && c.bindings[0].itemId == item) {
        option = c.options;
        break;
      }
    }
    INT lo = static_cast<SHORT>(first->value & 0xFFFF);
    INT hi = static_cast<SHORT>(second->value & 0xFFFF);
    if (option && option->conversion.display) {
      // The conversion gets copies as input because lo and hi are its outputs.
      const INT a = lo, b = hi;
      uiCom_ConvertForDisplay(2, item, 5, &a, &lo);
      uiCom_ConvertForDisplay(2, item, 5, &b, &hi);
    }
    const int inch = InchFlag(info->page);
    INT decimals = 0;
    if (option && (option->flags & UI_OPTION_UNIT_LENGTH) && inch) {
      lo = CnstRang_MmToInch100(lo);
      hi = 19;
      decimals = 1;
    }
    WCHAR text[UI_RANGE_TEXT_CHARS] = {};
    if (uiCom_FormatRange(TzPD_GetResourceModule(), lo, hi, decimals, inch, text))
      SetDlgItemTextW(info->page, control->controlId, text);
  }
  return PassOn(info, message, wParam, lParam, control, argument);
}
