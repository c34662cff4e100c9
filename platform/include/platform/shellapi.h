// Files dropped on a window: a window that accepts them gets WM_DROPFILES
// with an HDROP naming each file; the handle is checked and freed by
// DragFinish.
#pragma once
#include "platform/winuser.h"

typedef struct HDROP__* HDROP;
constexpr UINT WM_DROPFILES = 0x0233;

extern "C" {
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files; a null buffer: the name's length.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
}
