// What every control family shares: the kind table with its family
// handlers, the show-and-enable rule, the change list of a message, the
// page's kept images and the bounds of a numeric range.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "platform/winuser.h"

struct CTLKINDROW {
  INT kind;
  UICONTROLPROC handler;
};
struct CHOICEENTRY;
// The rows end with a null handler.
const CTLKINDROW* uiCtLib_KindTable();
UICONTROLPROC uiCtLib_GetKindHandler(SHORT kind);

// States 1 and 12 shown disabled, 6 disabled then hidden, others shown enabled.
int uiCtLib_SetShowState(HWND window, INT state);
int uiCtLib_ApplyControlState(HWND page, const CONTROLDEF* control, WORD* state);
// n ids added to the info's change list (a new list, the old one freed).
int uiCtLib_AppendItemIds(UIMSGINFO* info, const WORD* ids, INT n);

// Both lists end with -1: bitmaps kept in the page's list 1, icons in list 2.
int uiCtLib_LoadImages(const UIMSGINFO* info, const INT* bitmapIds, const INT* iconIds);
int uiCtLib_FreeImages(const UIMSGINFO* info, const INT* bitmapIds, const INT* iconIds);
HBITMAP uiCtLib_GetBitmap(const UIMSGINFO* info, INT id);
HICON uiCtLib_GetIcon(const UIMSGINFO* info, INT id);

// Entries 0 (low) and 1 (high) of an item's numeric range; 1 when either was found.
int uiCtLib_GetRangeBounds(const UIMSGINFO* info, WORD itemId, const CHOICEENTRY** high, const CHOICEENTRY** low);

// A display handler's picture: on activation and after changes `chooser`
// names the icon for the control's current item (answering 0), which the
// control then shows; at WM_DESTROY the icon it shows is destroyed.
typedef int (*UIICONCHOOSER)(UIMSGINFO* info, WORD itemId, INT controlId, INT* iconId);
int uiCtLib_SetIconFromCallback(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                const CONTROLDEF* control, UIICONCHOOSER chooser);

// The radio-button group (kind 5): every button of a group is a record of
// its own with the group's RADIODEF; a button's position in buttonIds is
// the choice it stands for.
struct RADIODEF {
  INT buttonCount;
  const INT* buttonIds;
};
LRESULT uiCtLib_RadioProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
LRESULT uiCtLib_RadioClicked(UIMSGINFO* info, const CONTROLDEF* control, const RADIODEF* def);
// wholeGroup 1: every button checked by the current choice, else this one only.
int uiCtLib_RadioShow(UIMSGINFO* info, const CONTROLDEF* control, const RADIODEF* def, int wholeGroup);

// What display handlers ask of every message: its notification code (0 for
// a message that is none), whether it activates the control (a refresh or
// the page becoming active), and the family handler's answer to it (`none`
// when the record names no family).
UINT uiCtLib_NotifyCode(UINT message, LPARAM lParam);
bool uiCtLib_IsActivation(UINT message, LPARAM lParam);
LRESULT uiCtLib_CallFamily(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra, LRESULT none = 0);
