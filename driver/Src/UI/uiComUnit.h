// The unit pair of the custom paper dialog (records 1757 and 1758 of tab
// 14): millimetres or inches for every length the page shows.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

constexpr INT UI_UNIT_MM_BUTTON = 1757, UI_UNIT_INCH_BUTTON = 1758, UI_UNIT_TAB = 14;

LRESULT uiCom_UnitRadioProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                            const void* extra);
