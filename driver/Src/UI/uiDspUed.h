// The favourites of a sheet: the work area that lives as long as the sheet
// (the favourites in display order, the add dialog's texts, the edit
// dialog's selection and its settings buffer), the edit dialog (tab 33)
// that renames, reorders, deletes, imports and exports them, and the file
// a favourite travels in.
#pragma once
#include <cstddef>
#include <string>

#include "CrUsrReg.h"
#include "SettingsBlocks.h"
#include "uiCtrTbl.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "platform/treeview.h"
#include "platform/winuser.h"

struct SHEETDATA;
struct CDDDFINFO;

struct FAVORITENODE {
  WCHAR name[33];
  WCHAR* comment;  // tracked, never null
  DWORD flag;      // 1 the user's, 0 a preset
  WORD number;     // 1 to 28
};

struct FAVWORKAREA {
  void* settings;  // one JOBSETTINGS: the selected favourite's, for the tree and export
  FAVORITENODE* favorites[TZ_FAVORITE_SLOTS];  // display order
  INT count;
  INT built;  // the list holds the stored favourites
  WCHAR name[33];
  WCHAR comment[257];
  DWORD selectedPosition;
  WCHAR exportPath[260];  // the export chooser's full path
};

// The item data of a line of the edit dialog's list.
struct FAVORITEENTRY {
  void* settings;  // a JOBSETTINGS copy (imported), null for a stored favourite
  WCHAR name[33];
  WCHAR* comment;
  DWORD flag;
  WORD number;  // 0: imported, not stored yet
};

constexpr size_t UI_FAV_NAME_BYTES = 66, UI_FAV_COMMENT_BYTES = 514;
struct FAVORITEFILE {
  BYTE settings[TZ_JOBSETTINGS_BYTES];
  char16_t name[UI_FAV_NAME_BYTES / 2];
  char16_t comment[UI_FAV_COMMENT_BYTES / 2];
};
static_assert(sizeof(FAVORITEFILE) == 5584, "a favourite file is 5584 bytes");
static_assert(offsetof(FAVORITEFILE, name) == 5004 && offsetof(FAVORITEFILE, comment) == 5070,
              "name and comment follow the settings");

// A zeroed work area in the sheet data; 0 when memory is short.
int uiDspUed_AllocWorkArea(SHEETDATA* sheet);
// The stored favourites in display order from "UserIndex" and their values;
// with rebuild a missing or damaged index brings the model's presets back
// first (a store write: the sheet's set-up reads only, a dialog rebuilds).
int uiDspUed_LoadWorkArea(SHEETDATA* sheet, CDDDFINFO* data, void* settings, void* printerData, int rebuild);
// At a favourites dialog's WM_INITDIALOG: the list loaded when the sheet's set-up could not.
int uiDspUed_EnsureWorkArea(LPARAM pageRecord);
// The sheet ends: with flag set the job settings become favourite 2's
// settings when number 2 is unused or a preset; the selection is kept.
void uiDspUed_EndSheet(SHEETDATA* sheet, const void* settings, DWORD flag);
void uiDspUed_FreeWorkArea(SHEETDATA* sheet);
FAVWORKAREA* uiDspUed_GetWorkArea(HWND window);
// Favourite list helpers of the work area.
int uiDspUed_InsertNode(FAVWORKAREA* area, INT position, const WCHAR* name, const WCHAR* comment, DWORD flag,
                        WORD number);
void uiDspUed_ClearNodes(FAVWORKAREA* area);

INT_PTR uiDsp_Tab33Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The favourite file: 1 taken (a new line), 0 refused with message 4716.
int uiDspUed_ImportFile(UIMSGINFO* info, const WCHAR* path, WORD fileOffset, WORD extensionOffset);
// Checks a favourite file's bytes: 1 when its texts end inside their
// fields, its model is the current settings' and its settings are the
// driver's own; the items naming files are emptied.
// bytes of any size are checked; a favourite is copied into *file.
int uiDspUed_CheckFavoriteFile(CDDDFINFO* data, void* current, void* printerData, const BYTE* bytes, size_t size,
                               FAVORITEFILE* file);
// Writes the selected favourite to path (created or emptied, never through a link).
int uiDspUed_ExportEntry(HWND dialog, const WCHAR* path);
// The export chooser's check: keeps the full path.
int uiDspUed_KeepExportPath(UIMSGINFO* info, const WCHAR* path, WORD fileOffset, WORD extensionOffset);
// The settings of favourite `number` (or `settings` when given) into the work area's buffer.
int uiDspUed_LoadSettings(UIMSGINFO* info, const void* settings, WORD number);

LRESULT uiDspUed_OnList(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                        const void* extra);
LRESULT uiDspUed_OnNameEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                            const void* extra);
LRESULT uiDspUed_OnCommentEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra);
LRESULT uiDspUed_OnUp(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const void* extra);
LRESULT uiDspUed_OnDown(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                        const void* extra);
LRESULT uiDspUed_OnDelete(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
LRESULT uiDspUed_OnImport(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
LRESULT uiDspUed_OnExport(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);
LRESULT uiDspUed_OnOk(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const void* extra);
LRESULT uiDspUed_OnCancel(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra);

// Shared with the add dialog: the name and comment rules (1 passes) and message 425.
int uiDspUed_NamePasses(const WCHAR* name, int emptyPasses);
int uiDspUed_CommentPasses(const WCHAR* comment);
void uiDspUed_ShowTextMessage(HWND dialog, int comment, INT number);

// The summary tree of the selected favourite (control 1712).
struct FAVTREEROW {
  INT stringId;  // 0: the item's own name
  WORD itemId;   // 0: a heading
  const FAVTREEROW* subRows;
};
// Fills the work area's settings buffer (settings, else favourite number's
// stored settings) and builds the tree from it.
int uiDspUed_ShowSettings(UIMSGINFO* info, HWND dialog, CDDDFINFO* data, const void* settings, WORD number,
                          int treeId);
int uiDspUed_AddTreeRows(UIMSGINFO* info, HWND dialog, CDDDFINFO* data, void* settings, const FAVTREEROW* rows,
                         HTREEITEM parent, int treeId);
// 1 with the line's text, 0 when the item is hidden or has nothing to show.
int uiDspUed_FormatItemLine(CDDDFINFO* data, const FAVTREEROW* row, void* settings, std::u16string* out);
