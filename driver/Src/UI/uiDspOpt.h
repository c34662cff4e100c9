// Handlers of the pages and dialogs that need only a few rules of their
// own: the layout combo and the hidden finishing button of tab 1, the
// model's windows of tab 3, the paper source table, the icons and labels of
// the margins dialog (tab 15), the finishing dialog (tab 20) and the feed
// direction dialog (tab 31).
#pragma once
#include "uiCtrTbl.h"
#include "uiMsgInf.h"

LRESULT uiDspOpt_Item472ComboHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_AutoOpenButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_ModelControlsHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                      const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_SourceListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_SourceItemHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_SourceValueHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_Tab15IconHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_Tab15LabelHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_ModelHiddenHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_PaperChoiceHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_PaperNoteHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);
LRESULT uiDspOpt_Tab31IconHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra);

// Icon choosers: 0 found, 1 none, 3 an item unreadable, 6 no settings or choices.
int uiDspOpt_Tab15IconCallback(UIMSGINFO* info, WORD itemId, INT controlId, INT* iconId);
int uiDspOpt_Tab31IconCallback(UIMSGINFO* info, WORD itemId, INT controlId, INT* iconId);
// The icon of a position 0-4 of item 382 for picture 1645 or 1646; 0 for none.
INT uiDspOpt_GetTab31IconId(INT controlId, INT position, INT item437);
int uiDspOpt_BuildTab15Label(UIMSGINFO* info, HWND page, WCHAR* out, WORD itemId, INT labelTextId, INT secondId,
                             INT suffixId);
// String 5199 filled with the unit's name (461 inches, else 460) into out (64).
int uiDspOpt_FormatUnitSuffix(WCHAR* out, SHORT unitFlag);
// The note string of the finishing dialog for paper size, orientation and
// item 328; UI_NO_ID for none.
INT uiDspOpt_PaperNoteId(INT paper, INT orientation, INT item328, DWORD features);
