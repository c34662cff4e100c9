/*
 * Keeps the data that the pages of one property sheet share and hands it out by window: page
 * functions go from the page to its SHEETDATA, control functions go through the control's parent.
 * uiDataAc_Create pairs the tab table with the choice cache that the uiDoc functions fill.
 * Per-control drawing data hangs off the sheet as a singly linked list keyed by control id, and a
 * node owns its context and objects until it is removed. Lookups without sheet data give null, 0
 * or -1.
 */
#include "uiDataAc.h"

#include <cstring>
#include <string>

#include "PrpSheet.h"
#include "psmem.h"
#include "uiMsgInf.h"
#include "uiPrpDat.h"
#include "platform/wingdi.h"

UIDATAACCESS* uiDataAc_Create(const TABDEF* const* tabs, int count) {
  auto* access = static_cast<UIDATAACCESS*>(psmem_memalloc(sizeof(UIDATAACCESS), __FILE__, __LINE__));
  if (!access) return nullptr;
  *access = UIDATAACCESS{};
  access->tabTable = uiCtrTbl_BuildTabArray(tabs, count);
  access->choiceCache = uiCom_CreateList();
  // Either part may have failed; the access was cleared first, so uiDataAc_Destroy finds null for
  // a part that was not made.
  if (!access->tabTable || !access->choiceCache) {
    uiDataAc_Destroy(access);
    return nullptr;
  }
  return access;
}

int uiDataAc_Destroy(UIDATAACCESS* access) {
  if (!access) return 0;
  uiCtrTbl_FreeTabArray(access->tabTable);
  uiCom_FreeList(&access->choiceCache);
  psmem_memfree(access, __FILE__, __LINE__);
  return 1;
}

namespace {
// The control must be a direct child of the page, because its immediate parent is looked up as the
// page.
SHEETDATA* SheetOfControl(HWND control) { return control ? uiLParam_GetPageData(GetParent(control)) : nullptr; }

void DeleteObjects(CONTROLDATANODE* n) {
  // A bitmap selected into the context is deleted once the context is gone.
  if (n->context) DeleteDC(n->context);
  for (HANDLE h : n->objects)
    if (h) DeleteObject(static_cast<HGDIOBJ>(h));
}
}  // namespace

// Appends at the tail without looking for a node of the same id, so a second node stays behind the
// first in lookup and removal. On 1 the node owns the handles; on 0 they remain the caller's. A
// control id of 0 is refused.
int uiDataAc_AddControlNode(HWND control, HANDLE object1, HANDLE object2, DWORD value1, DWORD value2) {
  SHEETDATA* sheet = SheetOfControl(control);
  const int id = control ? GetDlgCtrlID(control) : 0;
  if (!sheet || !id) return 0;
  auto* node = static_cast<CONTROLDATANODE*>(psmem_memalloc(sizeof(CONTROLDATANODE), __FILE__, __LINE__));
  if (!node) return 0;
  *node = CONTROLDATANODE{static_cast<DWORD>(id), {object1, object2}, {value1, value2}, nullptr};
  CONTROLDATANODE** at = &sheet->controlNodes;
  while (*at) at = &(*at)->next;
  *at = node;
  return 1;
}

int uiDataAc_AddBackgroundNode(HWND control, HDC context, HBITMAP bitmap, DWORD erasePending, DWORD erasedLast) {
  if (!uiDataAc_AddControlNode(control, bitmap, nullptr, erasePending, erasedLast)) return 0;
  // The node just added is the last one; uiDataAc_FindControlNode could return an older node with
  // the same id.
  CONTROLDATANODE* n = SheetOfControl(control)->controlNodes;
  while (n->next) n = n->next;
  n->context = context;
  return 1;
}

void uiDataAc_RemoveBackgroundNode(SHEETDATA* sheet, DWORD controlId) { uiDataAc_RemoveControlNode(sheet, controlId); }

CONTROLDATANODE* uiDataAc_FindControlNode(HWND control) {
  SHEETDATA* sheet = SheetOfControl(control);
  if (!sheet) return nullptr;
  const DWORD id = static_cast<DWORD>(GetDlgCtrlID(control));
  for (CONTROLDATANODE* n = sheet->controlNodes; n; n = n->next)
    if (n->controlId == id) return n;
  return nullptr;
}

void uiDataAc_RemoveControlNode(SHEETDATA* sheet, DWORD controlId) {
  if (!sheet) return;
  // The loop holds the address of the link, so removing the first node updates the sheet's head
  // without a special case. One call removes one node.
  for (CONTROLDATANODE** at = &sheet->controlNodes; *at; at = &(*at)->next) {
    if ((*at)->controlId != controlId) continue;
    CONTROLDATANODE* gone = *at;
    *at = gone->next;
    DeleteObjects(gone);
    psmem_memfree(gone, __FILE__, __LINE__);
    return;
  }
}

// The caller's head pointer is not changed and must be reset before the list is used again.
void uiDataAc_FreeControlNodes(CONTROLDATANODE* first) {
  while (first) {
    CONTROLDATANODE* next = first->next;
    DeleteObjects(first);
    psmem_memfree(first, __FILE__, __LINE__);
    first = next;
  }
}

INT uiDataAc_GetCurrentTab(const SHEETDATA* sheet) { return sheet ? sheet->currentTab : -1; }

UIKEYEDLIST* uiDataAc_GetChoiceCache(HWND page) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  return sheet && sheet->access ? sheet->access->choiceCache : nullptr;
}

int uiDataAc_InitHelpPath(void*, SHEETDATA* sheet) {
  if (!sheet) return 0;
  WCHAR* path = uiPrpDat_GetHelpFilePath(sheet->printer);
  if (!path) return 0;
  // A path that does not fit counts as no help file.
  const size_t n = std::char_traits<char16_t>::length(path);
  // The limit leaves room for the terminator: a length of 259 is copied as 260 characters, while
  // 260 is refused and helpPath keeps its contents.
  const int ok = n < 260;
  if (ok) std::memcpy(sheet->helpPath, path, (n + 1) * sizeof(WCHAR));
  psmem_memfree(path, __FILE__, __LINE__);
  return ok;
}

WCHAR* uiDataAc_GetHelpPath(HWND page) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  return sheet ? sheet->helpPath : nullptr;
}

int uiDataAc_SetEditWord(SHEETDATA* sheet, SHORT value) {
  if (!sheet) return 0;
  sheet->editWord = value;
  return 1;
}

void* uiDataAc_GetDataFile(HWND page) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  return sheet ? sheet->dataFile : nullptr;
}

TABINFO** uiDataAc_GetTabTable(HWND page) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  return sheet && sheet->access ? sheet->access->tabTable : nullptr;
}

int uiDataAc_GetApplyFlag(const UIMSGINFO* info, DWORD* value) {
  SHEETDATA* sheet = info ? uiLParam_GetPageData(info->page) : nullptr;
  if (!sheet || !value) return 0;
  *value = sheet->applyFlag;
  return 1;
}

int uiDataAc_SetApplyFlag(const UIMSGINFO* info, DWORD value) {
  SHEETDATA* sheet = info ? uiLParam_GetPageData(info->page) : nullptr;
  if (!sheet) return 0;
  sheet->applyFlag = value;
  return 1;
}
