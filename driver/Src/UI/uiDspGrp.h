// The graphics page (tab 2) and the raster image dialog (tab 10): the
// defaults button that also puts the resolution back in one case, the
// label of item 355 and the adjustment controls that edit the value set
// items 272 and 1314 choose.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

LRESULT uiDspGrp_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra);
LRESULT uiDspGrp_Item355LabelHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
LRESULT uiDspGrp_SetSelectHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
int uiDspGrp_BuildItem355Label(UIMSGINFO* info, HWND page, WCHAR* out, WORD itemId, INT labelTextId, INT secondId,
                               INT suffixId);
// The text that tells the user an item went back to its default (string
// 707 with its name and value); the caller frees it with psmem_memfree.
WCHAR* uiDspGrp_BuildResetMessage(UIMSGINFO* info, WORD itemId);
