// The rendering module's entry layer: the device record every part of the
// rendering core and the job output works on, and its entry points.
#pragma once
#include <cstdint>

#include "SettingsBlocks.h"
#include "UsedColors.h"
#include "jout_PDL.h"
#include "pesc_PDL.h"
#include "platform/winddi.h"
#include "platform/wintypes.h"

struct JOBDATA;
struct TZFTSPOOL;
struct CDDDFINFO;
using CDDDFINFO_FWD = CDDDFINFO;
#include "platform/winmodule.h"

constexpr DWORD PDEV_SIGNATURE = 0x514B5644;  // "QKVD"

// Lengths in 1/18432 inch.
struct FORMGEOMETRY {
  WCHAR formName[32];
  LONG imageableLeft;
  LONG imageableTop;
  LONG imageableRight;
  LONG imageableBottom;
  LONG paperWidth;
  LONG paperHeight;
  void* paperRecord;  // the data file's paper record, owned by the form
  SHORT rotated;
  WORD paperId;
};

// Bits of PDEV::ddiFlags.
constexpr DWORD DDI_DOC_STARTED = 0x4;
constexpr DWORD DDI_DOC_FAILED = 0x8;
constexpr DWORD DDI_POOL_AT_FIRST_PAGE = 0x4000;
constexpr DWORD DDI_PAGE_OPEN = 0x8000;
constexpr DWORD DDI_CARRIED_JOB = 0x100000;
constexpr DWORD DDI_DRAW_NOTHING = 0x200000;  // drawing calls succeed and draw nothing
constexpr DWORD DDI_REPLACED = 0x80000000;

struct PDEV {
  DWORD signature;
  JOBSETTINGS settings;
  PRINTERDATA* printerData;
  HANDLE heap;
  HANDLE printer;
  LONG logPixels;
  LONG copies;
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
  DWORD ddiFlags;
  FORMGEOMETRY logicalForm;
  FORMGEOMETRY outputForm;
  void* dataReaders[2];
  // Device fonts and the substitution table.
  LONG deviceFontCount;
  void* deviceFonts;  // the device-font tables (DEVFONTTABLES)
  void* deviceFontNames;
  WCHAR* fontSubstitutes;
  JOBDATA* jobData;
  // Job control: the job-state bits (bits 0-2 all set while a page is
  // rendered for output) and the page's colour state (0 still to be judged).
  DWORD jobState;
  LONG pageColourState;
  LONG* colorJudgeResult;
  void* jobLayout;
  LONG jobCounters[8];
  // Job options and geometry, read at job start and at the first page.
  DWORD jobStartValue;  // first element of the data file's table 26
  JOBOPTIONS jobOptions;
  JOBOUTOPTIONS outOptions;
  JOBCTLMODES jobControl;
  LONG customPaper;       // the page form is a custom paper
  SHORT firstPageSource;  // paper source of the first physical page
  WORD pageInSheet;
  WORD logIndex;
  WORD sideIndex;
  WORD groupFirstPage;
  WORD groupPageCount;
  LONG annotationDrawing;
  LONG labelDrawing;
  LONG imageRotation;     // the page's image-rotation flag from the feed check
  LONG layoutOrientation; // orientation of the layout (turned cells)
  // Page recording of the job output: flags 0x8000 directory open, bit 0
  // page open, bits 1-5 the page's kind bits; recordModes nonzero allows it.
  DWORD recFlags;
  WORD recFirstPage;
  WORD recCount;
  DWORD recordModes;
  USEDCOLORS usedColors;
  // Job control (zero between jobs).
  DWORD recState;
  DWORD traceStart;
  WCHAR docName[261];
  WCHAR outputPath[260];
  WCHAR spoolDocName[129];
  HANDLE outputPrinter;
  LONG outputCount;  // output passes of the job
  void* vprint;
  void* imageLink;
  void* colorConv;
  void* colorJudge;
  void* imageScratch;
  void* monitorJob;
  void* compressor;
  BYTE* faxLibrary;  // the direct-fax block read with the non-device settings
  DWORD paperKinds;
  PASSTHRUSTATE passThru;  // set up at device enable  // bit 0 a standard-size page, bit 2 a custom-size page drawn
  // Page counter of the job information and the 64-bit count beside it.
  DWORD pageCounter;
  uint64_t pageCounterCount;
  // Escape state.
  LONG sheetCount;
  LONG pageCount;
  LONG annotationMode;
  LONG stampMode;
  // The annotation geometry as the stamp bracket found it: each copy's
  // offset moves from it (a LAYOUTXFORM), kept while stampBaseKept is set.
  float stampBase[6];
  LONG stampBaseKept;
  // Escape 0x5010: left, right, top, bottom margin, then the paper id.
  SHORT paperMargins[5];
  void* jobInfo;
  void* sheetLayout;
  LONG faxMode;
  void* imageRotationWork;
  TZFTSPOOL* layoutPool;
  LONG layoutPoolFresh;
  DWORD signatureEnd;
};

// Both signatures intact; sets ERROR_INVALID_PARAMETER otherwise.
bool Enable_IsValidPdev(const PDEV* pdev);

// The module exports these (pelrender.map).
#pragma GCC visibility push(default)
extern "C" {
BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
void DrvDisableDriver();
DHPDEV DrvEnablePDEV(DEVMODEW* pdm, WCHAR* pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                     ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                     WCHAR* pwszDeviceName, HANDLE hDriver);
void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
void DrvDisablePDEV(DHPDEV dhpdev);
BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, DWORD* pcbNeeded);
}
#pragma GCC visibility pop

// Device settings and geometry utilities.
LONG Enable_GetItemInt(PDEV* pdev, WORD item);
intptr_t Enable_GetItemPointer(PDEV* pdev, WORD item);
WORD Enable_GetItemU16(PDEV* pdev, WORD item);
ULONG Enable_PickHalftonePatternSize(LONG dpiX, LONG dpiY, BOOL smaller);
int Enable_CustomImageableArea(PDEV* pdev, LONG paperWidth, LONG paperHeight, FORMGEOMETRY* form);

// Lengths: 0.1 mm to the form unit (1/18432 inch), form unit to pixels.
LONG Enable_TenthMmToForm(LONG tenths);
LONG Enable_FormToPixels(LONG units, LONG dpi);

// The paper of the logical form in 0.1 mm as the engine is told it: paper
// size (turned for landscape), margins of its paper record, and the
// application's margin tail when it applies.
struct ENABLEPAPER {
  LONG paperWidth, paperHeight;  // PW, PH
  LONG left, top;                // L, T
  LONG width, height;            // W, H
};
// The application's margin record after its driver part: paper id, then four
// margins in 0.1 mm.
struct APPMARGINTAIL {
  SHORT values[5];
};
static_assert(sizeof(APPMARGINTAIL) == 10, "the margin tail is 10 bytes");

// Shortens an application device mode that carries the margin tail and
// copies the tail out; 1 when a tail was taken.
int Enable_TakeMarginTail(DEVMODEW* dm, APPMARGINTAIL* tail);
// Works out both forms; paper gets the logical paper in 0.1 mm.
int Enable_SetupForms(PDEV* pdev, const DEVMODEW* appDevmode, CDDDFINFO_FWD* data, ENABLEPAPER* paper);
void Enable_FillGdiInfo(PDEV* pdev, const ENABLEPAPER* paper, const APPMARGINTAIL* tail, GDIINFO* gdi);
// FALSE when the default device font is unknown or no palette could be made.
BOOL Enable_FillDevInfo(PDEV* pdev, DEVINFO* devinfo);
// The module handle whose string table names the settings access library.
void Enable_SetModuleHandle(HMODULE module);
LONG Enable_GetDeviceCount();
// Frees everything the record holds, then the record.
void Enable_FreePdev(PDEV* pdev);
