// The sheet's data access: the tab table, the shared choice cache, the
// help path and the per-control data nodes kept in the sheet data.
#pragma once
#include "uiCom.h"
#include "uiCtrTbl.h"
#include "platform/winuser.h"

struct SHEETDATA;

struct UIDATAACCESS {
  TABINFO** tabTable;        // UI_TAB_SLOTS slots
  UIKEYEDLIST* choiceCache;  // key item id, data CHOICECACHENODE
};

struct CONTROLDATANODE {
  DWORD controlId;
  HANDLE objects[2];  // drawing objects, deleted with the node
  DWORD values[2];
  CONTROLDATANODE* next;
  HDC context = nullptr;  // a memory context, deleted with the node before its objects
};

// Slot n of the table is the controls of the first definition of tab n.
UIDATAACCESS* uiDataAc_Create(const TABDEF* const* tabs, int count);
int uiDataAc_Destroy(UIDATAACCESS* access);
int uiDataAc_AddControlNode(HWND control, HANDLE object1, HANDLE object2, DWORD value1, DWORD value2);
CONTROLDATANODE* uiDataAc_FindControlNode(HWND control);
void uiDataAc_RemoveControlNode(SHEETDATA* sheet, DWORD controlId);
void uiDataAc_FreeControlNodes(CONTROLDATANODE* first);
// A picture's captured background: {control id, memory context with the
// bitmap selected, the bitmap, erasePending (values[0]), erasedLast
// (values[1])} appended to the page's list; 0 without page data or memory.
int uiDataAc_AddBackgroundNode(HWND control, HDC context, HBITMAP bitmap, DWORD erasePending, DWORD erasedLast);
// Unlinks the control's node and deletes its context and bitmap.
void uiDataAc_RemoveBackgroundNode(SHEETDATA* sheet, DWORD controlId);
INT uiDataAc_GetCurrentTab(const SHEETDATA* sheet);
UIKEYEDLIST* uiDataAc_GetChoiceCache(HWND page);
int uiDataAc_InitHelpPath(void* unused, SHEETDATA* sheet);
WCHAR* uiDataAc_GetHelpPath(HWND page);
int uiDataAc_SetEditWord(SHEETDATA* sheet, SHORT value);
void* uiDataAc_GetDataFile(HWND page);
TABINFO** uiDataAc_GetTabTable(HWND page);
struct UIMSGINFO;
// The sheet's apply flag; 0 without sheet data.
int uiDataAc_GetApplyFlag(const UIMSGINFO* info, DWORD* value);
int uiDataAc_SetApplyFlag(const UIMSGINFO* info, DWORD value);
