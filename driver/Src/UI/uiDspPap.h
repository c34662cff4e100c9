// The paper page (tab 0): the two zoom boxes, computed from the paper and
// the output size unless the user may type them; the copies box, which
// some trays make read-only; the paper lists, made again at every visit;
// the output mode's button.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

// Zoom boxes 1010 (item 263) and 1794 (item 480), in tenths of a percent.
LRESULT uiDspPap_ZoomEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
// Copies box 1011 (item 12).
LRESULT uiDspPap_CopiesEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
// Spin boxes 1029 and 5165: their arrows do not step a read-only edit.
LRESULT uiDspPap_SpinHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                             const CONTROLDEF* control, const void* extra);
// Paper size 1006 (item 8) and output size 1008 (item 262).
LRESULT uiDspPap_PaperListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
// Button 5354: opens the dialog of the output mode (item 334), not for mode 0.
LRESULT uiDspPap_ModeButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);

// 1 with flags 1281 and 1347, items 263 and 480 and whether the boxes are
// linked (both flags set); 0 when one cannot be read.
int uiDspPap_ReadZoomFlags(UIMSGINFO* info, void* settings, void* printerData, INT* flag1281, INT* flag1347,
                           INT* zoom263, INT* zoom480, INT* linked);
// One zoom box and its item brought up to date; 0 when an item cannot be read.
int uiDspPap_UpdateZoom(UIMSGINFO* info, UINT message, void* settings, void* printerData, const CONTROLDEF* control);
// On an editable page the box shows its item's state and is read-only while
// the zoom follows the sizes; *state the item's state (0 on a read-only page).
int uiDspPap_SetZoomReadOnly(UIMSGINFO* info, const CONTROLDEF* control, INT flag1281, WORD* state);
// The zoom from a paper to an output size: 1 with *ratio (tenths of a
// percent), 0 when there is none (a size that cannot be read or is empty).
int uiDspPap_GetZoomRatio(UIMSGINFO* info, WORD paper, WORD output, INT* ratio);
// A paper's printable width and height in the data file's units: 1, or 0.
int uiDspPap_GetPaperSize(UIMSGINFO* info, WORD paper, INT* width, INT* height);
// A custom paper's width and height items: 1, or 0 for another paper or an
// unreadable item.
int uiDspPap_GetCustomPaperSize(UIMSGINFO* info, WORD paper, INT* width, INT* height);
