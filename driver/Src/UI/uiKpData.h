// The three lists of per-control data a page record keeps.
#pragma once
#include <cstdint>

#include "uiCom.h"
#include "platform/winuser.h"

struct UIKEPTENTRY {
  INT key;
  void* data;
};
static_assert(sizeof(UIKEPTENTRY) == 16, "a kept-data entry is 16 bytes");

UIKEYEDLIST** uiKpData_GetList(int kind, HWND window);
// 0 added, 2 the key and sub-key are there already, -1 refused.
int uiKpData_AddEntry(int kind, HWND window, INT key, uintptr_t subKey, void* data);
void* uiKpData_FindNode(int kind, HWND window, INT key, uintptr_t subKey);
int uiKpData_RemoveEntry(int kind, HWND window, INT key, uintptr_t subKey);
