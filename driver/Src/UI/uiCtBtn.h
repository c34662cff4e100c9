// The push-button family (kind 6) with the check box (kind 7) and the
// enable-only group (kind 14): a button ends a dialog a page opened, puts
// the tab's items back to their defaults, opens a dialog or a nested sheet
// on a working copy of the settings, asks for help, takes a chosen file's
// name into string items or opens a document.
#pragma once
#include "uiCom.h"
#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "uiSetDat.h"
#include "platform/winuser.h"

struct PAGERECORD;
constexpr INT UI_BTN_OK = 1, UI_BTN_CANCEL = 2, UI_BTN_DEFAULTS = 3, UI_BTN_DIALOG = 4, UI_BTN_SHEET = 5,
              UI_BTN_HELP = 6, UI_BTN_FILE = 8, UI_BTN_DOCUMENT = 9;

struct BUTTONDEF {
  INT action;
  const void* data;  // DIALOGBUTTONDEF, FILECHOOSERDEF or a string id, by the action
};

struct DIALOGDEF {
  INT templateId;  // -1: an invalid entry
  DLGPROC dialogProc;
  INT tabId;
  INT auxId;
};

struct DIALOGBUTTONDEF {
  const DIALOGDEF* dialogs;
  DWORD dialogCount;
  INT startTemplateId;  // a nested sheet's first page; UI_NO_ID the first
  INT checkFirst;       // 1: checkItemId is checked and applied before opening
  INT checkItemId;
};

// Answers non-zero to accept the chosen path.
typedef int (*UIFILECHECK)(UIMSGINFO* info, const WCHAR* path, WORD fileOffset, WORD extensionOffset);

constexpr WORD UI_FILE_FOLDER_CHARS = 0x01, UI_FILE_TITLE_CHARS = 0x02, UI_FILE_FOLDER_LENGTH = 0x04,
               UI_FILE_TITLE_LENGTH = 0x08, UI_FILE_PATH_LENGTH = 0x10, UI_FILE_STRIP_EXTENSION = 0x20;
// The open flags that -1 stands for.
constexpr DWORD UI_FILE_DEFAULT_FLAGS = 0x20805;

struct FILECHOOSERDEF {
  INT filterNameId;  // UI_NO_ID: no filter
  INT filterPatternId;
  DWORD filterIndex;
  INT maxTitleLength;  // bytes of the ANSI code page
  INT maxFolderLength;
  INT maxPathLength;
  INT lengthMessageId;   // UI_NO_ID: no message, the chooser opens again
  INT refusedMessageId;  // 0: no message
  WORD fileNameItemId;
  INT initialFolderId;  // UI_NO_ID: the default of defaultFolderItemId
  WORD defaultFolderItemId;
  INT titleId;
  INT openFlags;  // -1: UI_FILE_DEFAULT_FLAGS
  INT defaultExtensionId;
  UIFILECHECK checkRoutine;
  WORD folderItemId;
  WORD titleItemId;
  WORD pathItemId;
  WORD checks;
  const TEXTRULES* folderRules;
  const TEXTRULES* titleRules;
};

LRESULT uiCtBtn_ButtonProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra);
// The item's constraint state shown on the control (1 for any but 0 and 6 on a read-only sheet).
int uiCtBtn_CheckEnable(UIMSGINFO* info, const CONTROLDEF* control);
int uiCtBtn_DoAction(UIMSGINFO* info, WPARAM wParam, const CONTROLDEF* control, const BUTTONDEF* buttonDef);
int uiCtBtn_RestoreDefaults(UIMSGINFO* info, const CONTROLDEF* control);
// 1 when the dialog ran or the check before it ended the action, 0 on failure.
int uiCtBtn_OpenDialog(HWND page, UIMSGINFO* info, WPARAM wParam, const BUTTONDEF* buttonDef);
// 1 OK, 2 cancelled, -1 failure.
int uiCtBtn_RunNestedSheet(HWND page, UIMSGINFO* info, const DIALOGBUTTONDEF* def, PAGERECORD* copy);
// 1 stored, 2 cancelled, -1 failure.
int uiCtBtn_ChooseFile(HWND page, UIMSGINFO* info, WPARAM wParam, const FILECHOOSERDEF* def);
// 1 accepted and stored, 0 refused (its message shown), -1 a store failed.
int uiCtBtn_CheckChosenFile(HWND page, UIMSGINFO* info, const FILECHOOSERDEF* def, const WCHAR* path,
                            WORD fileOffset, WORD extensionOffset);
// *result a new tracked text; 0 for an unknown variable, a missing closing
// '%' or a result over 260 characters.
int uiCtBtn_ExpandFolderVariable(const WCHAR* text, WCHAR** result);
int uiCtBtn_ShowWarning(UIMSGINFO* info, const FILECHOOSERDEF* def, HWND page, INT messageId);
// Keeps every id not in resetIds and every reset id whose value differs
// between the two copies; 0 when an id cannot be read.
int uiCtBtn_FilterChangedIds(WORD* ids, INT* count, const WORD* resetIds, const UISETDAT* newSettings,
                             const UISETDAT* oldSettings);

LRESULT uiCtBtn_CheckProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
int uiCtBtn_CheckClicked(UIMSGINFO* info, WPARAM wParam, const CONTROLDEF* control);
int uiCtBtn_CheckShow(UIMSGINFO* info, const CONTROLDEF* control);
LRESULT uiCtBtn_GroupProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);

// The common buttons' actions: OK (1092), cancel (1091 and 2), defaults (1090), help (1341).
extern const BUTTONDEF uiCtBtn_OkDef, uiCtBtn_CancelDef, uiCtBtn_DefaultsDef, uiCtBtn_HelpDef;
