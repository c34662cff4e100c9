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

// Combo 1062 (item 4615): shown disabled on a sheet without permission.
LRESULT uiDspInt_NameSourceHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
// Button 1090: without permission it resets the page's own ten items only.
LRESULT uiDspInt_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra);

// The identifier dialog (tab 23): every control edits the item of the set
// that item 4645 (the mode, 0 or 1) picks.
LRESULT uiDspInt_ModeControlHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
// Box 5405: the identifier the kind in combo 5399 names.
LRESULT uiDspInt_IdEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
// Box 5407: emptied when the kind changes.
LRESULT uiDspInt_SecondEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
// The dialog itself: read-only without permission in mode 0.
LRESULT uiDspInt_IdDialogHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);

// 1 with the radio item of the current mode (4656 for 0, 4657 for 1).
int uiDspInt_ReadIdRadio(UIMSGINFO* info, BYTE* value);
// The item box `controlId` (5405 or 5407) shows for the kind and the mode,
// and the record that shows it: 36903 (the empty binding) when none.
struct SHOWCONDITION;
int uiDspInt_ChooseIdItem(DWORD features, INT kind, BYTE mode, INT controlId, INT labelId, SHOWCONDITION* shown,
                          WORD* item, int* secret);
// Radio item 4657 set: the identifier boxes disabled, the switches enabled;
// clear: the reverse. Nothing for another item.
int uiDspInt_ApplyRadioStates(HWND dialog, UIMSGINFO* info, WORD item);
