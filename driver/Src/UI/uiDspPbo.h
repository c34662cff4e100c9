// The colour palette page (tab 16): eight colour swatches with their
// buttons, each row on when its flag item is set; the scroll bar that
// edits item 443 or 444 as item 442 chooses, and the labels of the two.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

// Swatches 5244 ... 5265: owner-drawn statics in the colour of their item.
LRESULT uiDspPbo_SwatchHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
// Buttons 5245 ... 5266: the colour chooser on the row's colour item.
LRESULT uiDspPbo_ColourButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
// Scroll bar 5350: item 443 while item 442 is 0, item 444 while it is 1.
LRESULT uiDspPbo_ValueScrollHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
// Texts 5225 and 5226: the names of items 443 and 444.
LRESULT uiDspPbo_ValueLabelHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);

// The flag item of a swatch (5268 included); 0 for another control.
WORD uiDspPbo_GetSwatchFlagItem(INT controlId);
// Fills the swatch's rectangle less one pixel a side (message WM_DRAWITEM
// with its record in `item`, else the swatch is drawn again).
int uiDspPbo_PaintSwatch(UINT message, HWND page, const CONTROLDEF* control, COLORREF colour, const void* item);
int uiDspPbo_SelectValueBinding(UIMSGINFO* info, const CONTROLDEF* control);
int uiDspPbo_SetValueLabel(UIMSGINFO* info, const CONTROLDEF* control);
int uiDspPbo_BuildValueLabel(UIMSGINFO* info, HWND page, WCHAR* out, WORD itemId, INT labelTextId, INT secondId,
                             INT suffixId);
