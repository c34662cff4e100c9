// The add-favourite dialog (tab 32): the current job settings kept under a
// name and a comment as a new favourite of the user's, or in place of the
// user's favourite of that name.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/winuser.h"

INT_PTR uiDsp_Tab32Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT uiDspUad_OnNameCombo(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra);
LRESULT uiDspUad_OnCommentEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
LRESULT uiDspUad_OnOk(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const void* extra);
// The store step of OK: 1 stored, 0 nothing done (a preset's name), -1 refused
// (no name, 28 favourites: its message shown), -2 a store failed.
int uiDspUad_AddFavorite(UIMSGINFO* info, HWND dialog);
