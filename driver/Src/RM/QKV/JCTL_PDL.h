// Job control: the job options condensed from the settings at job start,
// the page and sheet geometry, the paper source of each page and the
// placement transforms.
#pragma once
#include "Enable.h"
#include "Layout.h"
#include "jout_PDL.h"
#include "platform/wintypes.h"

// Model versions the features are keyed on (0x01MMmmpp).
constexpr DWORD JCTL_VERSION_LOWEST = 0x1010501;
constexpr DWORD JCTL_VERSION_HIGHEST = 0x1020001;

// Paper ids of an output form that follows the application's form.
constexpr WORD JCTL_PAPER_SAME_A = 267;
constexpr WORD JCTL_PAPER_SAME_B = 305;
constexpr WORD JCTL_PAPER_CUSTOM = 256;
constexpr SHORT JCTL_SOURCE_AUTO = 7;

// A form length (1/18432 inch) in 0.1 mm, rounded to the nearest.
LONG JCTL_FormToTenthMm(LONG length);

DWORD JCTL_GetModelVersion(PDEV* pdev);
int JCTL_IsModelVersionAtLeast(PDEV* pdev, DWORD version);
int JCTL_VersionAtLeast(DWORD a, DWORD b);
int JCTL_TestModelFlag(PDEV* pdev, DWORD mask, LONG* out);

// settings: a whole JOBSETTINGS. 0, or -1 for a value outside its list.
int JCTL_ReadJobOptions(JOBOPTIONS* options, DWORD modelVersion, void* settings, void* printerData,
                        DWORD jobStartValue);
int JCTL_GetPageGeometry(PDEV* pdev, void* settings, PAGEGEOM* page, LONG* landscape, LONG* custom);
int JCTL_GetSheetGeometry(PDEV* pdev, void* settings, PAGEGEOM* sheet);
int JCTL_GetPaperSource(PDEV* pdev, void* settings, SHORT* source);
int JCTL_CheckPaperSource(PDEV* pdev, LONG* changed);
int JCTL_SetupPage(PDEV* pdev, void* settings, void* printerData);
int JCTL_IsSheetLandscape(PDEV* pdev);
int JCTL_CheckFeedDirection(PDEV* pdev);
// The paper code byte of the output form and the size it is sent with, in
// millimetres; -1 for a custom-range paper whose code is not 'Q'.
int JCTL_GetPaperCode(PDEV* pdev, const PAGEGEOM* geometry, BYTE* code, LONG* width, LONG* height);

// Transform operations; each answers 0, or -1 for a null argument.
int JCTL_XformIdentity(LAYOUTXFORM* m);
int JCTL_XformScale(LAYOUTXFORM* m, float sx, float sy);
int JCTL_XformTranslate(LAYOUTXFORM* m, float tx, float ty);
int JCTL_XformFlip(LAYOUTXFORM* m);
// out = m1 x m2 (m1 applied first); out may be either operand.
int JCTL_XformMultiply(LAYOUTXFORM* out, const LAYOUTXFORM* m1, const LAYOUTXFORM* m2);
// Half turn about (x, y) given in 0.1 mm.
int JCTL_XformHalfTurn(LAYOUTXFORM* m, float x, float y);
int JCTL_ScaleTransformToPoints(const LAYOUTXFORM* source, LAYOUTXFORM* out, LONG xResolution, LONG yResolution,
                                float height, float x, float y);

// Job and page events: logical pages (the application's), physical pages
// (sheet sides holding up to N logical pages) and sheets, and the job's
// objects. Each answers 0, or -1 on failure; a failing page event aborts
// the job.
#include <string>

#include "platform/winmodule.h"
#include "platform/winuser.h"
#include "Layout.h"
#include "JobGeometry.h"
struct PDEV;
struct MONITORJOBINFO;

// Bits of PDEV::jobState.
constexpr DWORD JCTL_JOB_OPEN = 0x1;
constexpr DWORD JCTL_JOB_FIRST_PAGE = 0x2;
constexpr DWORD JCTL_PHYSICAL_PAGE = 0x4;
constexpr DWORD JCTL_LOGICAL_PAGE = 0x8;
constexpr DWORD JCTL_RESET_IN_JOB = 0x40;  // page geometry is read again at the next page
constexpr DWORD JCTL_JOB_ABORTED = 0x8000;

int JCTL_StartJob(PDEV* pdev, HANDLE printer);
int JCTL_OpenJob(PDEV* pdev, const WCHAR* documentName, const WCHAR* outputPath, DWORD jobId);
int JCTL_StartPage(PDEV* pdev);
int JCTL_OpenPage(PDEV* pdev);
int JCTL_BeginPhysicalPage(PDEV* pdev);
int JCTL_BeginLogicalPage(PDEV* pdev);
int JCTL_ResetVprintPage(PDEV* pdev, BOOL firstPage);
int JCTL_EnsurePage(PDEV* pdev);
int JCTL_EndLogicalPage(PDEV* pdev);
int JCTL_EndPhysicalPage(PDEV* pdev);
int JCTL_SendPage(PDEV* pdev);
// Ends a logical page and a part-filled N-up sheet still open at the job
// end, so that their recording is over before the job is delivered.
int JCTL_EndLeftPages(PDEV* pdev);
int JCTL_EndJob(PDEV* pdev);
int JCTL_CleanupJob(PDEV* pdev);
int JCTL_AbortJob(PDEV* pdev);
int JCTL_FreeJobObjects(PDEV* pdev);
int JCTL_SetAnnotationMode(PDEV* pdev, LONG annotation, LONG label);
// The device fonts' name-group table chosen at job start: 1 the table of 15
// groups, 0 the table of 7.
LONG JCTL_GetFontNameGroupMode();
// Non-device settings from the file of item 375 (else 374), taken only as
// cCom_IsUserTempFile allows into the job
// extension; in fax mode its direct-fax block becomes the fax library object.
int JCTL_ReadNonDevSettings(PDEV* pdev);
// Deletes the file of item 375 (direct-fax job end) where
// cCom_DeleteUserTempFile allows; 0 when none is named.
int JCTL_DeleteFaxFile(PDEV* pdev);
// The trace line: flags 4 add the local time, document and port names,
// flags 2 the milliseconds since the trace origin.
std::string JCTL_FormatTrace(PDEV* pdev, const char* text, DWORD flags);

// Recorded pages. Recording starts at a physical page begin, one of the
// four by the job's layout; each answers 0, or -1.
int JCTL_StartPosterPage(PDEV* pdev);
int JCTL_StartBookletPage(PDEV* pdev);
int JCTL_StartJudgedPage(PDEV* pdev);
int JCTL_StartHeldPage(PDEV* pdev);
// Markers of the page being recorded; a page that does not keep a kind
// runs the virtual printer's hook instead, which sends nothing here.
int JCTL_RecordPageBegin(PDEV* pdev);
int JCTL_RecordPageBeginMarker(PDEV* pdev, const void* marker, WORD length);
int JCTL_RecordLogicalEnd(PDEV* pdev);
int JCTL_RecordPhysicalEnd(PDEV* pdev);
int JCTL_RecordTransform(PDEV* pdev, const LAYOUTXFORM* transform);
int JCTL_SetPageTransform(PDEV* pdev);
// Hook mask: 1 page begin, 2 logical page end, 4 physical page end, 8 the
// placement applies to transform records. secondPage -1 for none.
int JCTL_ReplayPage(PDEV* pdev, LONG page, DWORD hookMask, const LAYOUTXFORM* placement, LONG secondPage, LONG colorMode);
int JCTL_ReplayInOrder(PDEV* pdev);
int JCTL_ReplayHeldBack(PDEV* pdev);
int JCTL_ReplayBooklet(PDEV* pdev);
int JCTL_ReplayPosterPage(PDEV* pdev);
// Ends the page being recorded and replays it as the layout says
// (physical page end), or the judged page alone once judged (band start).
int JCTL_EndRecordedPage(PDEV* pdev);
int JCTL_ReplayRecordedPage(PDEV* pdev);
int JCTL_PutBlankPage(PDEV* pdev, SHORT tray);
// A booklet place (0 or 1) of a recorded page: its size in device pixels
// and the binding code (item 382, mirrored for odd pages) that aligns it.
struct SLOTPLACEMENT {
  LONG width, height;
  LONG bindingCode;
  LONG place;
};
int JCTL_MakeSlotPlacement(PDEV* pdev, LONG page, LONG place, SLOTPLACEMENT* slot);
// The tiles of a poster page in device pixels: the grid whose tile n
// JobLayout_TileCell places, and the tiles per row (2, 3 or 4).
int JCTL_PosterTiles(PDEV* pdev, LONG page, TILEGRID* grid, LONG* perRow);
// The stepping order of the grid from the signs of the poster's transform;
// -1 for a transform with a zero axis.
int JCTL_PosterTileOrder(const LAYOUTXFORM* transform, TILEGRID* grid);
int JCTL_FinishSheetBack(PDEV* pdev, BOOL blank);
// when: 0 a source change, 1 the job end, 2 the first page's blank tray.
int JCTL_NeedsBlankBack(PDEV* pdev, LONG when);
int JCTL_CanPrintBackSide(PDEV* pdev, const PAGEGEOM* geometry, SHORT tray);

// Direct fax: the options of items 376-381 into the job output context,
// the header page of one destination (its job header or cover file, then
// its destination header) and the output loop over the destinations.
int JCTL_ReadFaxOptions(PDEV* pdev);
int JCTL_PutFaxHeaderPage(PDEV* pdev, const BYTE* destination);
int JCTL_WriteFaxJobHeader(PDEV* pdev);
int JCTL_WriteFaxDestHeader(PDEV* pdev, const BYTE* destination);
int JCTL_CopyFaxCoverFile(PDEV* pdev);
int JCTL_SendToFaxDestinations(PDEV* pdev);

// Save to file: the target is decided at the first page; the outcome is
// the save path (empty when refused) and the job status (-1 refused).
int JCTL_DecideSaveTarget(PDEV* pdev);
void JCTL_GetSavePath(WCHAR* destination);
// The name as the file system stores it (UTF-8) holds none of \ / : * ? " < > |.
int JCTL_IsValidFileName(const WCHAR* name);
int JCTL_JoinFolderAndName(const WCHAR* folder, const WCHAR* name, WCHAR* out);
int JCTL_NextNumberedName(const WCHAR* folder, const WCHAR* name, const WCHAR* extension, WCHAR* out);
int JCTL_MessageBox(HMODULE resourceModule, UINT captionId, UINT textId, UINT style);

// The job monitor: registered when the PJL header is written, reported
// sent after the job's output ended well (not saved to a file, not dropped
// in the preview), else released unsent with the job objects.
int JCTL_GetJobUserName(WCHAR* out);
MONITORJOBINFO* JCTL_CreateMonitorJob(PDEV* pdev, const WCHAR* userName, WCHAR* jobId);
int JCTL_RegisterMonitorJob(PDEV* pdev, WCHAR* jobId);
int JCTL_SendMonitorJob(PDEV* pdev);
int JCTL_ReleaseMonitorJob(PDEV* pdev);
// Registers the job and writes the PJL job header with its identifier.
int JCTL_WritePjlJobHeader(PDEV* pdev);
// The first page's step: item 478 takes the page's paper, and the header is
// written here unless the page data goes through the print-data file.
int JCTL_WriteJobHeader(PDEV* pdev);
void JCTL_SetPreviewDropped(BOOL flag);

void JCTL_Trace(PDEV* pdev, const char* text, DWORD flags);
LONG JCTL_GetJobStatus();
void JCTL_SetJobStatus(LONG value);
void* JCTL_GetPrinterJob(HANDLE printer, DWORD jobId, DWORD level);

// The code byte of the tray's record in the driver data file; -1 (code 0)
// when the tray has none.
int JCTL_GetTrayCode(PDEV* pdev, SHORT tray, BYTE* code);
// The layout transform maps a page's device pixels onto its sheet in points,
// y upwards; -1 for a side other than 0 and 1. The page transform is that of
// the current logical page; the stamp transform that of the page alone at
// 100 %, moved by x and y (0.1 mm) and turned half round for booklets.
int JCTL_GetPageTransform(PDEV* pdev, LAYOUTXFORM* out);
int JCTL_GetStampTransform(PDEV* pdev, LAYOUTXFORM* out, float x, float y, LONG flag);
int JCTL_GetLayoutTransform(LAYOUTXFORM* out, const void* layoutBlock, LONG logicalIndex, LONG side);

// Copies a text of at most room - 1 characters and terminates it.
void JCTL_CopyText(WCHAR* out, size_t room, const WCHAR* text);
