// Who the driver is: the version page (tab 9) and the About dialog (tab 8)
// with the model's picture and four texts drawn over it; and the defaults
// of the user-details popup.
#pragma once
#include "uiCtrTbl.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/wingdi.h"

LRESULT uiDspVer_OnModelText(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra);
LRESULT uiDspVer_OnVersionText(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
LRESULT uiDspVer_OnText33(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);

LRESULT uiDspVer_OnInitAbout(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
LRESULT uiDspVer_OnDestroyAbout(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
// After the About picture was painted: 1, or 0 without a data file or window.
int uiDspVer_DrawAboutTexts(UIMSGINFO* info, HWND dialog, PAGERECORD* record);
// The model name, the version line and text 33 (each tracked, the caller
// frees them): 1 when all three were made, else none is given.
int uiDspVer_BuildTexts(HWND dialog, void* dataFile, WCHAR** modelName, WCHAR** versionLine, WCHAR** text33);
// The text drawn over control 5149: text 29 less its first three characters
// when it is longer than three.
const WCHAR* uiDspVer_Text29Shown(const WCHAR* text29);
// The four About fonts as they are made now (null until made).
HFONT uiDspVer_GetAboutFont(int n);
// The template font: face and points, replaced by the resource strings of font n (0-3).
LOGFONTW uiDspVer_AboutFontTemplate(int n);

struct USERDETAILSRECORD {
  void* settings;
  void* printerData;
  void* dataFile;
  INT kind;  // non-zero: the second flag item
};
int uiDspVer_ResetUserDetailsDefaults(USERDETAILSRECORD* record);
