// The user settings page (tab 5): the name box shows the logged-on user's
// name, or one of the two names the printer keeps, by the name source the
// combo beside it picks.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

// Box 1343: its current binding follows item 4615 (0 the logged-on user,
// read-only; 5 item 4638; 1 item 4609; any other value hides it).
LRESULT uiDspInt_UserNameEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
