/*
 * Looks up tabs, controls and bindings in the definition tables, and builds the per-page arrays
 * that point into them. Page lookups go through uiDoc_GetTabInfo, which checks the tab number, and
 * then search that tab's controls in table order. The tables are handed out as pointers, not
 * copies, so the arrays built here own only their own block.
 */
#include "uiCtrTbl.h"

#include "psmem.h"
#include "uiDataAc.h"
#include "uiMsgInf.h"

const CONTROLDEF* uiCtrTbl_FindControl(const TABINFO* tab, INT controlId) {
  for (WORD i = 0; tab && tab->controls && i < tab->controlCount; ++i)
    if (tab->controls[i].controlId == controlId) return &tab->controls[i];
  return nullptr;
}

int uiCtrTbl_GetControlId(const CONTROLDEF* control, INT* id) {
  if (!control || !id) return 0;
  *id = control->controlId;
  return 1;
}

// -1 means no control, which keeps it apart from a control with 0 bindings.
INT uiCtrTbl_GetBindingCount(const CONTROLDEF* control) { return control ? control->bindingCount : -1; }

int uiCtrTbl_GetKind(const CONTROLDEF* control, SHORT* kind) {
  if (!control || !kind) return 0;
  *kind = control->kind;
  return 1;
}

const void* uiCtrTbl_GetExtra(const CONTROLDEF* control) { return control ? control->extra : nullptr; }

// Null for a number outside the slots, a page without a table or an empty slot, so callers need a
// single test.
TABINFO* uiDoc_GetTabInfo(HWND page, INT tab) {
  if (tab < 0 || tab >= UI_TAB_SLOTS) return nullptr;
  TABINFO** table = uiDataAc_GetTabTable(page);
  return table ? table[tab] : nullptr;
}

const CONTROLDEF* uiCtrTbl_GetTabControlTable(HWND page, INT tab) {
  const TABINFO* t = uiDoc_GetTabInfo(page, tab);
  return t ? t->controls : nullptr;
}

INT uiCtrTbl_GetTabControlCount(HWND page, INT tab) {
  const TABINFO* t = uiDoc_GetTabInfo(page, tab);
  return t ? t->controlCount : -1;
}

int uiDoc_GetTabControls(HWND page, INT tab, const CONTROLDEF** controls, INT* count) {
  const TABINFO* t = uiDoc_GetTabInfo(page, tab);
  if (!t || !controls || !count) return 0;
  *controls = t->controls;
  *count = t->controlCount;
  return 1;
}

const CONTROLDEF* uiCtrTbl_FindControl(HWND page, INT tab, INT controlId) {
  return uiCtrTbl_FindControl(uiDoc_GetTabInfo(page, tab), controlId);
}

// Twins are controls whose bindings point to the same array; equal contents in two arrays do not
// count. Asked for the control's own kind, it may return the control itself.
const CONTROLDEF* uiCtrTbl_FindTwin(const UIMSGINFO* info, HWND page, const CONTROLDEF* control, SHORT kind) {
  if (!info || !control) return nullptr;
  const TABINFO* t = uiDoc_GetTabInfo(page, info->tabIndex);
  for (WORD i = 0; t && t->controls && i < t->controlCount; ++i)
    if (t->controls[i].bindings == control->bindings && t->controls[i].kind == kind) return &t->controls[i];
  return nullptr;
}

int uiCtrTbl_FindBindingIndex(const CONTROLDEF* control, WORD itemId, INT* index) {
  if (!index) return 0;
  *index = 0;
  if (!control || !control->bindings) return 0;
  for (INT i = 0; i < control->bindingCount; ++i)
    if (control->bindings[i].itemId == itemId) {
      *index = i;
      return 1;
    }
  return 0;
}

// Entry 3 of 8-byte entries starts at byte 24. There is no upper limit here: the caller must keep
// n within the array.
const void* uiCtrTbl_GetArrayEntry(const void* base, size_t size, INT n) {
  return base && n >= 0 ? static_cast<const BYTE*>(base) + size * static_cast<size_t>(n) : nullptr;
}

TABINFO** uiCtrTbl_BuildTabArray(const TABDEF* const* tabDefs, int n) {
  auto* array = static_cast<TABINFO**>(psmem_memalloc(sizeof(TABINFO*) * UI_TAB_SLOTS, __FILE__, __LINE__));
  if (!array) return nullptr;
  for (int i = 0; tabDefs && i < n; ++i) {
    const TABDEF* d = tabDefs[i];
    // For a repeated tab id the first definition with a tab info wins. The slot test relies on the
    // new block being zeroed.
    if (d && d->tabId >= 0 && d->tabId < UI_TAB_SLOTS && !array[d->tabId]) array[d->tabId] = d->tabInfo;
  }
  return array;
}

// Frees the pointer array alone; the tab infos belong to the definitions.
int uiCtrTbl_FreeTabArray(TABINFO** array) {
  if (!array) return 0;
  psmem_memfree(array, __FILE__, __LINE__);
  return 1;
}

const PAGEDEF** uiCtrTbl_CollectPageDefs(const TABDEF* const* tabDefs, int n, int* count) {
  if (!tabDefs || n <= 0 || !count) return nullptr;
  // Sized for the case that every tab has a page. Tabs without one are skipped, so 3 definitions
  // with a pageless middle one give a count of 2, in order. The caller owns the block, which is
  // returned even when the count is 0.
  auto* pages = static_cast<const PAGEDEF**>(psmem_memalloc(sizeof(PAGEDEF*) * static_cast<size_t>(n), __FILE__, __LINE__));
  if (!pages) return nullptr;
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (tabDefs[i] && tabDefs[i]->page) pages[k++] = tabDefs[i]->page;
  *count = k;
  return pages;
}
