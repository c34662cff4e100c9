// The custom paper sizes dialog (tab 24) and the save-to-file settings
// dialog (tab 26). The first keeps a working copy of the ten custom sizes,
// the slot list, and writes it to the printer's forms and printer data only
// on OK; the second is bound controls but for its folder chooser.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/winuser.h"

struct CUSTOMSIZESLOT {
  WCHAR displayName[33];  // "Custom Size" and the slot number, as listed
  WORD paperId;           // the n-th custom-size paper of the data file, 0 when fewer
  WORD width, height;     // tenths of a millimetre
  WCHAR name[33];         // the user's name; 14 characters are stored
  INT minWidth, minHeight, maxWidth, maxHeight;
  CUSTOMSIZESLOT* next;
  // The dialog-wide fields, used on the first slot only.
  WORD lastWidthSpinPos, lastHeightSpinPos;
  DWORD skipNextCheck;
  WORD unit;  // 0 millimetres, 1 inches
  DWORD canWriteMachine;
};

constexpr int UI_USP_SLOTS = 10;
// Results of applying a size.
constexpr int UI_USP_OK = 1, UI_USP_RANGE = -1, UI_USP_BELOW_WIDTH = -2, UI_USP_ABOVE_HEIGHT = -3,
              UI_USP_AREA = -4;

INT_PTR uiDsp_Tab24Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab26Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Text in the display unit to tenths of a millimetre (unit 0) or
// hundredths of an inch (unit 1); -1 when it is no size or too large to hold.
INT uiDspUsp_ParseSize(const WCHAR* text, int unit);
// out: at least 16 characters.
int uiDspUsp_FormatSize(INT value, int unit, WCHAR* out);

// The slot list of a dialog (null when none) and its operations.
CUSTOMSIZESLOT* uiDspUsp_GetSlots(HWND dialog);
int uiDspUsp_LoadSlots(UIMSGINFO* info, HWND dialog);
void uiDspUsp_FreeSlots(HWND dialog);
CUSTOMSIZESLOT* uiDspUsp_GetSlot(CUSTOMSIZESLOT* first, int index);
// Check and store a size typed in the display unit: one of the results above.
int uiDspUsp_ApplyWidthText(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text);
int uiDspUsp_ApplyHeightText(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text);
// One spin step from `text` (the slot's value when it is no size); `down`
// steps one display unit down, else up.
int uiDspUsp_StepWidth(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text, int down);
int uiDspUsp_StepHeight(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text, int down);
// 1 taken, 0 refused (more than 14 bytes in the ANSI code page).
int uiDspUsp_ApplyNameText(CUSTOMSIZESLOT* slot, const WCHAR* text);
// The two halves of OK: 1 stored, 0 nothing stored (no rights, the
// printer not opened, a failed write).
int uiDspUsp_SaveSlotSizes(UIMSGINFO* info, CUSTOMSIZESLOT* first);
int uiDspUsp_SaveSlotNames(UIMSGINFO* info, CUSTOMSIZESLOT* first);
// The folder chooser of the save-to-file dialog: 1 after a folder was taken.
int uiDspUsp_OnBrowseFolder(UIMSGINFO* info, HWND dialog);

LRESULT uiDspUsp_SlotListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_SizeEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_SizeSpinHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_UnitRadioHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_NameCheckHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_NameEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_ButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
LRESULT uiDspUsp_NoHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra);
LRESULT uiDspUsp_BrowseHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
