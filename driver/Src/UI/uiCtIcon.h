// The choice picture (kind 13): a static control subclassed to draw the
// icon of its item's current choice, with that choice's palette realised.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

struct ICONDEF {
  WORD subclass;    // 1: the picture draws the icon
  WORD applyState;  // bit 0: the control state before each redraw
  WORD noState;     // bit 0 cancels applyState
};

LRESULT uiCtIcon_PictureProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra);
int uiCtIcon_Subclass(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const ICONDEF* iconDef);
int uiCtIcon_Unsubclass(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const ICONDEF* iconDef);
// The number of colours mapped (0 on failure or on a true-colour display).
UINT uiCtIcon_RealizePalette(HWND page, HWND pictureWindow, const CONTROLDEF* control);
int uiCtIcon_Invalidate(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const ICONDEF* iconDef);
LRESULT uiCtIcon_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int uiCtIcon_Paint(HWND pictureWindow, HWND page, INT controlId);
int uiCtIcon_GetChoicePicture(HWND page, const CONTROLDEF* control, INT choiceIndex, HICON* icon);
