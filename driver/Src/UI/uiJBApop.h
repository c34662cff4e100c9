// The user-details dialog (template 5410) shown before a document starts:
// the user ID, the job password and the account the printer asks for, each
// checked against the data file's length bounds and the field's characters.
// The password is stored encoded.
#pragma once
#include "platform/winuser.h"
#include "platform/wintypes.h"

struct CDDDFINFO;

// Made by the caller and handed over as the dialog's parameter.
struct UIJBAPOPRECORD {
  HANDLE printer;
  void* devmode;      // a copy of the job settings
  void* printerData;  // the entries are written here
  CDDDFINFO* dataFile;
  INT mode;  // 0 or 1: which set of switches masks the boxes
  INT busy;  // 1 while an error box is up
};

struct USERDETAILSFIELD {
  INT controlId;
  WORD item;
  INT maxChars;
  DWORD flags;  // UI_TEXT_* of uiCom, 0x2000 secret
  const BYTE* singleRanges;
  const BYTE* doubleRanges;
  INT messageId;
};
constexpr DWORD UI_DETAILS_SECRET = 0x2000;
constexpr INT UI_DETAILS_USER = 5412, UI_DETAILS_PASSWORD = 5414, UI_DETAILS_ACCOUNT = 5416;

// The field of a control, or null.
const USERDETAILSFIELD* uiJBApop_FindField(INT controlId);

INT_PTR uiJBApop_DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int uiJBApop_FillField(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field);
int uiJBApop_SetMasking(HWND dialog, UIJBAPOPRECORD* record);
// 1 when the text was taken; 0 refused (the box said why and the stored
// text is back in the control) or no bounds.
int uiJBApop_StoreField(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field);
// A text past the bounds is refused at once and the stored one shown again.
int uiJBApop_CheckLength(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field);
// 1 when a box was shown (none while another is up).
int uiJBApop_ShowFieldError(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field);
// The item's least and most bytes from its first two choices, and its name
// (may be null). 1 or 0.
int uiJBApop_GetLengthBounds(CDDDFINFO* data, WORD item, INT* minimum, INT* maximum, WCHAR* name, size_t nameChars);
void uiJBApop_UpdateOkButton(HWND dialog);
int uiJBApop_ShowHelp(HWND dialog, UIJBAPOPRECORD* record, UINT command);
