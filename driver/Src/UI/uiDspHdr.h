// The header dialog (tab 27), opened from the stamp page: which header
// elements are printed on each sheet (items 1296 to 1301), where each goes
// (351 to 356), the header's font (357: face 358, size 359, weight 360,
// italic 361) and colour (373). A document sheet can have the header locked
// by the printer (item 463 = 1): every control then shows disabled.
#pragma once
#include "uiCtLcbx.h"
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/winuser.h"

struct SHEETDATA;

// 1 locked, 0 not, -1 when item 463 cannot be read.
int uiDspHdr_IsLocked(UIMSGINFO* info);
// The window shown disabled when the header is locked.
int uiDspHdr_ApplyLock(UIMSGINFO* info, HWND window);
// 1 when the stored face (item 358) is one of the choices; otherwise the
// usable font is written into the header font items and 0 answered.
int uiDspHdr_CheckFaceOnInit(UIMSGINFO* info, HWND dialog, SHEETDATA* pageData);
// Swatches 1594 to 1600 filled with the seven colours of item 373.
int uiDspHdr_PaintColourSwatches(UIMSGINFO* info);
// The dialog's owner-drawn swatches ask for their colour when they paint
// (the window layer paints children after their dialog); every other
// WM_DRAWITEM goes to its control as usual.
LRESULT uiDspHdr_OnDrawItem(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* dispatch);
// The element list's rows: "name\tchoice\tposition", the position only for
// an element that is on; hidden and disabled elements left out; string 391
// alone when none is left.
int uiDspHdr_FillElementList(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector);

LRESULT uiDspHdr_DialogHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                               const void* extra);
LRESULT uiDspHdr_ElementListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
LRESULT uiDspHdr_ElementCheckHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
LRESULT uiDspHdr_PositionRadioHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                      const CONTROLDEF* control, const void* extra);
LRESULT uiDspHdr_LockedControlHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                      const CONTROLDEF* control, const void* extra);
LRESULT uiDspHdr_FaceComboHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
