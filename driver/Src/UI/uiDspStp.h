// The stamp page (tab 17) and the stamp editor (tabs 18 and 19, one table):
// the label preview, the check of the job's stamp against the user's stored
// stamps, the face-name lists of the stamp and header fonts, and the
// editor's handlers that load, colour, name and store a stamp.
#pragma once
#include "CdddFInf.h"
#include "StampReg.h"
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"

// Tab 17's page slots: the standard handling with the stamp check after the
// initialisation and the font lists built on activation, freed on leaving.
LRESULT uiDspStp_StampPageOnInitDialog(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
LRESULT uiDspStp_StampPageOnSetActive(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
LRESULT uiDspStp_StampPageOnKillActive(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab,
                                       UIDISPATCH* d);
LRESULT uiDspStp_StampPageOnReset(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);
LRESULT uiDspStp_StampPageOnApply(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d);

// Box 1551: the label line the job would print.
LRESULT uiDspStp_LabelPreviewHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra);
// 1, or 0 (the preview unchanged) when an item cannot be read.
int uiDspStp_UpdateLabelPreview(UIMSGINFO* info);
// out: 257 characters. 1 or 0.
int uiDspStp_GetLabelUserName(void* settings, void* printerData, WCHAR* out);
// Messages 429, 430 and 431 by what the registry holds of the job's stamp:
// 1 when the check ran to its end, 0 when it stopped early.
int uiDspStp_CheckStoredStamp(HWND page);

// The editor's position group (1437) and Defaults button (1406).
LRESULT uiDspStp_PositionHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra);
LRESULT uiDspStp_DefaultStampButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                           const CONTROLDEF* control, const void* extra);
// The 24 stamp items added to the info's change list.
int uiDspStp_AppendStampItemIds(UIMSGINFO* info);

// The editor's page row and controls.
LRESULT uiDspStp_PageHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra);
int uiDspStp_OnInitDialog(UIMSGINFO* info, HWND dialog);
LRESULT uiDspStp_OnTextEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                            const void* extra);
LRESULT uiDspStp_OnFontCombo(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra);
LRESULT uiDspStp_OnColorRadio(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                              const CONTROLDEF* control, const void* extra);
LRESULT uiDspStp_OnColorButton(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
// OK (1408): 1 refuses the commit and keeps the editor open.
LRESULT uiDspStp_OnSave(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                        const void* extra);

// Modes of uiDspStp_LoadStamp.
constexpr int UI_STAMP_EMPTIED = 0, UI_STAMP_STORED = 1, UI_STAMP_BUILTIN = 2;
// 0, -1 an item cannot be written, -3 the stamp cannot be read (items unchanged).
int uiDspStp_LoadStamp(const WCHAR* name, HWND window, int mode, CDDDFINFO* data, void* settings,
                       void* printerData);
// 1, or 0 when an item cannot be read.
int uiDspStp_ReadStampItems(HWND window, CDDDFINFO* data, void* settings, void* printerData, TZSTAMP* record);
// The face names of items 305 and 358 with the installed-font table:
// 1 when both lists were built.
int uiDspStp_BuildFontChoices(HWND page);
// 1 when nothing was held, else the release result.
int uiDspStp_FreeFontChoices(HWND page);
