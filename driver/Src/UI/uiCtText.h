// The display-only texts: the choice text (kind 10) shows the current
// choice's text, a resource string or only the item's state; the
// dependent choice text (kind 11) shows the description part of the choice
// another control currently shows.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

constexpr SHORT UI_TEXT_CHOICE = 1, UI_TEXT_STRING = 2, UI_TEXT_STATE = 3;
struct TEXTDEF {
  SHORT mode;
  INT stringId;  // mode 2; nothing shown unless above 0
};

LRESULT uiCtText_TextProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
int uiCtText_ShowString(HWND page, UIMSGINFO* info, UINT message, LPARAM lParam, const CONTROLDEF* control,
                        INT stringId);
// A tracked copy of a mode-2 definition showing another string; 0 for another mode.
int uiCtText_CopyDef(const TEXTDEF* textDef, INT stringId, TEXTDEF** copy);
int uiCtText_FreeDef(TEXTDEF* copy);

// extra: null or a control id (UI_NO_ID none) whose current item this text follows.
LRESULT uiCtEdit_DescriptionProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
int uiCtEdit_ShowDescription(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const void* extra);
