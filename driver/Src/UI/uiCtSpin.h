// The stepped families: the spin box (kind 9, an up-down control whose
// buddy is an edit of the same items), the track bar (kind 12) and the
// scroll bar (kind 8). Each hands its new value to the item-change step.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

struct TRACKDEF {
  WORD pageSize;
  WORD ticFrequency;  // 0: none
  INT scaled;         // stored in tenths of the shown unit
};
struct SCROLLDEF {
  INT forward;  // 1: right or down increases the value
  INT pageStep;
};
// Scroll bar 5350 runs reversed.
constexpr INT UI_REVERSED_SCROLL = 5350;

LRESULT uiCtSpin_SpinProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
LRESULT uiCtSpin_TrackProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra);
LRESULT uiCtScroll_ScrollProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                              const void* extra);
// The value a scroll code gives, clamped to the range; 0 for a code that does nothing.
int uiCtScroll_NextValue(const SCROLLDEF* def, INT controlId, WPARAM wParam, INT value, INT low, INT high,
                         INT* next);
int uiCtSpin_SetRange(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const void* extra);
int uiCtSpin_SetPosition(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const void* extra);
// 1 with *newValue (stored units), 2 nothing to change, 0 failure.
int uiCtSpin_Step(HWND page, UIMSGINFO* info, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                  const void* extra, int unitMode, INT* newValue);
// 1 when the buddy's text is a number (shown units).
int uiCtSpin_ReadBuddy(UIMSGINFO* info, const CONTROLDEF* control, const CONTROLDEF* buddy, INT* value);
int uiCtSpin_ToStored(HWND page, const CONTROLDEF* control, INT shown, INT* stored, INT scaled, int unitMode);
int uiCtSpin_GetShownValue(HWND page, const CONTROLDEF* control, INT scaled, INT* value);
