// The detail page (tab 4): a list of less common settings with one value
// combo beside it, and the boxes and the picture that some of the settings
// bring along.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

// List 1032: item 1321 is offered only with the job monitor on a printer
// that takes it.
LRESULT uiDspDetail_ItemListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
// Combo 1061: shows the values of the item the list shows.
LRESULT uiDspDetail_ValueListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
// Boxes 5373 (item 11) and 5451 (item 484): a value outside the range keeps
// the user in the box or on the page.
LRESULT uiDspDetail_ScaleEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
LRESULT uiDspDetail_DensityEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra);
// Button 1090: without permission it resets the page's own items only.
LRESULT uiDspDetail_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                          const CONTROLDEF* control, const void* extra);

// The item list 1032 shows: 1 with *item, 0 when it shows none.
int uiDspDetail_GetSelectedItem(UIMSGINFO* info, WORD* item);
// The boxes, the picture and the windows of the selected item shown or hidden.
int uiDspDetail_UpdateDependentControls(UIMSGINFO* info);
// 0 when the box's text is a number equal to the control's current value
// (*value), 1 otherwise.
int uiDspDetail_IsTextCurrentValue(HWND page, const CONTROLDEF* control, const void* editData, INT* value);
// The defaults button of a sheet without permission: each listed item (0
// ends the list) back to its data-file default; 1 when one fails, else 0
// with the change reported for the tab.
LRESULT uiDspDetail_ResetListedItems(UIMSGINFO* info, const CONTROLDEF* control, const WORD* items);
