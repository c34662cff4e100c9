// The security dialog (tab 22) that the paper page opens for the output
// mode (item 334): the codes and names each mode needs, checked by model,
// and the mode turned off when the dialog is cancelled without them.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"

// WM_INITDIALOG: the standard set-up, then the mode's heading in window 1555.
LRESULT uiDspSec_OnInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);

// Group 1544: the mode's title on models that have it.
LRESULT uiDspSec_GroupTitleHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
// Boxes 1549 (item 4617) and 1550 (item 4618, shown masked): by the mode.
LRESULT uiDspSec_ModeFieldHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
// Boxes 1557 (item 435) and 1791 (item 461): checked by model before they are taken.
LRESULT uiDspSec_CheckedEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
// Box 1558: the hold key's digits (item 476, or 483 on models with the longer key), masked.
LRESULT uiDspSec_DigitsEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
// Box 1552 (item 347): its length and characters by the mode and the model.
LRESULT uiDspSec_LengthEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);

// 1 when the box's text is accepted (also an empty or disabled box); 0
// refused: the message shown, the previous text back, the focus on the box.
int uiDspSec_ValidateBox(UIMSGINFO* info, const CONTROLDEF* control, const void* editData);
// The warning that the mode is turned off, then item 334 set to 0: 1, or 0
// when the item cannot be written.
int uiDspSec_ResetModeWithWarning(UIMSGINFO* info);
