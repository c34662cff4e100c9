// The edit box family (kind 4): numbers with fixed decimals in the page's
// unit, free texts and secret texts. The item keeps its stored value; the
// edit shows it converted and hands every change to the item-change step.
#pragma once
#include "uiCom.h"
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

constexpr WORD UI_EDIT_NUMERIC = 0x0001, UI_EDIT_TEXT = 0x0002, UI_EDIT_SIGN = 0x0010, UI_EDIT_NO_SIGN = 0x0020,
               UI_EDIT_POINT = 0x0040, UI_EDIT_NOT_BLANK = 0x0100, UI_EDIT_EMPTY_OK = 0x0200,
               UI_EDIT_UNITS = 0x0400, UI_EDIT_SNAP = 0x1000, UI_EDIT_SECRET = 0x2000;
// Moments at which a text is checked before it is taken.
constexpr WORD UI_CHECK_LEAVE = 0x04, UI_CHECK_FOCUS = 0x08, UI_CHECK_COMMIT = 0x10;

struct NUMBERFORMAT {
  INT decimals;  // rewritten by the unit conversion
  INT scaled;    // stored in tenths of the shown unit
};
struct EDITDEF {
  WORD flags;  // the point flag is rewritten by the unit conversion
  INT maxLength;
  const TEXTRULES* rules;
  NUMBERFORMAT* format;
  WORD checkMoments;
};
// An edit's extra: a cell holding the address of its EDITDEF.
typedef EDITDEF* const EDITDEFCELL;

// Kept per edit from its page's activation to the page's leave, apply or reset.
struct EDITKEPT {
  WCHAR* committedText;  // the last text taken (stored form: encoded for a secret)
  WCHAR* shownText;      // the text as typed
  INT spinning;          // 1 while the buddy spin box steps the value
  INT reporting;         // 1 while an input message is up
  INT edited;            // the user typed since the text was shown
};

LRESULT uiCtEdit_EditProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
EDITDEF* uiCtEdit_GetDef(const void* extra);
EDITKEPT* uiCtEdit_GetKept(HWND page, const CONTROLDEF* control);
int uiCtEdit_Show(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def);
// 1 changed, 3 disabled or nothing to take, 2 refused (the focus stays), -1 failure.
int uiCtEdit_Take(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def, int check);
// 0 with the value (a text edit: *text a new tracked text), -2 refused (a
// number: *value the range maximum plus one), -1 failure.
int uiCtEdit_ReadValue(UIMSGINFO* info, const CONTROLDEF* control, INT* value, WCHAR** text, EDITDEF* def,
                       int check);
// The ANSI text is split in place. 1 with *value, 0 refused.
int uiCtEdit_ParseDecimal(char* text, INT* value, INT decimals, WORD flags);
// Direction 1 shown to stored, 2 stored to shown: 1 when converted, else 0
// with *result the value as it was.
int uiCtEdit_ConvertUnits(HWND page, int direction, WORD itemId, WORD itemType, const INT* value, INT* result,
                          EDITDEF* def);
int uiCtEdit_ShowInputError(HWND page, UIMSGINFO* info, const CONTROLDEF* control, INT controlId, EDITDEF* def);
