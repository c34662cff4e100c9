// The list and combo family (kinds 1 and 2): the rows are the choices of
// the control's current item, or one row per bound item (a summary list
// whose current row a partner control edits). Disabled choices are left
// out, owner-drawn rows carry a state bitmap or an on/off icon, and an
// editable combo takes free values through an edit definition.
#pragma once
#include "uiCtEdit.h"
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

struct LCBXDEF;
struct CHOICEENTRY;
typedef int (*UILCBXFILL)(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector);

constexpr SHORT UI_LCBX_CHOICES = 1, UI_LCBX_BINDINGS = 2;
constexpr BYTE UI_LCBX_NAME = 0x01, UI_LCBX_VALUE = 0x02;
constexpr BYTE UI_LCBX_CYCLE = 0x01, UI_LCBX_ONOFF = 0x02, UI_LCBX_STATEBMP = 0x04, UI_LCBX_EDITABLE = 0x08,
               UI_LCBX_FILLER = 0x10, UI_LCBX_KEEPOWN = 0x20, UI_LCBX_BYROW = 0x40;
// The images of owner-drawn rows.
constexpr INT UI_BMP_CONFLICT = 223, UI_BMP_CHANGED = 224, UI_ICON_OFF = 252, UI_ICON_ON = 253;
constexpr INT UI_STR_NO_ITEMS = 391, UI_STR_FIXED = 5456;

struct LCBXDEF {
  SHORT listType;
  BYTE columns;
  WORD tabStop;
  BYTE flags;
  EDITDEF* editDef;  // editable combos
  UILCBXFILL fillRoutine;
};

LRESULT uiCtLcbx_ComboProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra);
LRESULT uiCtLcbx_ListProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
// selector 1 combo box, 0 list box.
LRESULT uiCtLcbx_Proc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const LCBXDEF* def, int selector);
int uiCtLcbx_Fill(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector, int rebuild);
int uiCtLcbx_FillChoices(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector, WORD state,
                         int rebuild);
int uiCtLcbx_FillBindings(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector);
int uiCtLcbx_SetRowImage(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector,
                         INT bindingIndex, INT choiceIndex, INT row);
int uiCtLcbx_Select(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector);
int uiCtLcbx_Cycle(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector);
// The answer to WM_VKEYTOITEM: -1 default handling, -2 handled.
LRESULT uiCtLcbx_Key(UIMSGINFO* info, WORD key, LPARAM lParam, const CONTROLDEF* control, const LCBXDEF* def,
                     int selector);
// 0 when the edit text was refused, else 1.
int uiCtLcbx_TakeEdit(UIMSGINFO* info, UINT message, const CONTROLDEF* control, const LCBXDEF* def, int selector);
int uiCtLcbx_DrawItem(const DRAWITEMSTRUCT* drawItem, UIMSGINFO* info, const CONTROLDEF* control,
                      const LCBXDEF* def, int selector);
int uiCtLcbx_RecheckChoices(UIMSGINFO* info, const CONTROLDEF* control);
// The choice of the current item whose text (without description) is `text`; hint tried first. -1 none.
INT uiCtLcbx_FindChoiceByText(UIMSGINFO* info, const CONTROLDEF* control, const WCHAR* text, INT hint);
INT uiCtLcbx_FindBindingByText(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def,
                               const WCHAR* text);
// Choice n of binding b (b -1: the current binding); null when none.
const CHOICEENTRY* uiCtLcbx_GetChoice(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, INT bindingIndex,
                                      INT choiceIndex);
// A display text without what follows its last line feed: a new tracked copy in *copy.
int uiCtLcbx_CutDescription(const WCHAR* text, WCHAR** copy);
