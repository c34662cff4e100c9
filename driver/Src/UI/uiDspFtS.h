// The paper list dialog (tab 25): every paper of the data file's list,
// switched on or off; the states live in the dialog's own table, loaded
// from the printer data when it opens and written back on OK.
#pragma once
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/winmodule.h"

struct PAPERSTATEROW {
  WORD paperId;
  WORD itemId;  // PRINTERDATA item
  INT state;    // 1 on, 0 off
};
static_assert(sizeof(PAPERSTATEROW) == 8, "a paper state row is 8 bytes");
constexpr int UI_PAPER_STATE_ROWS = 94;

// The rows in their order, ended by a row of paper id 0.
const PAPERSTATEROW* uiDspFtS_DefaultTable();
// The dialog's table (null before WM_INITDIALOG made it).
PAPERSTATEROW* uiDspFtS_GetTable(HWND dialog);

LRESULT uiDspFtS_OnInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
LRESULT uiDspFtS_OnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
LRESULT uiDspFtS_OnDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);

LRESULT uiDspFtS_PaperListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspFtS_StateComboHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
LRESULT uiDspFtS_OkButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspFtS_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra);

// 1 with the paper's state, 0 when the table has no row for it.
int uiDspFtS_FindPaperState(const PAPERSTATEROW* table, WORD paperId, INT* state);
int uiDspFtS_FillPaperList(HWND dialog, HMODULE resources, void* dataFile, void* settings, void* printerData);
void uiDspFtS_FillStateCombo(HWND dialog, HMODULE resources);
int uiDspFtS_UpdateRow(HWND dialog, HMODULE resources, void* dataFile, UIMSGINFO* info, INT row, INT state);
// A custom paper's name with its size in millimetres (string 703) into out
// (256 characters); 0 when the name or the size cannot be had.
int uiDspFtS_FormatCustomPaperName(HMODULE resources, WORD type, WORD value, void* settings, void* printerData,
                                   WCHAR* out);
int uiDspFtS_SaveTable(UIMSGINFO* info);
