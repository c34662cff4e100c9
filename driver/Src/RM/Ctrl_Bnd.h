// Page data routing and job delivery: the process-wide job output state and
// the disk-full prompt that the spool file object shows when a write fails.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// OK (1) to retry, anything else to give up; 2 without a path.
int JobOut_DiskFullPrompt(HMODULE module, const WCHAR* path);

// Set when the job's output starts at its first page; one per process.
struct JOBOUTSTATE {
  HANDLE printer;
  LONG saveToFile;  // flag item 1303
  LONG preview;     // flag item 1307
  LONG saveDirect;  // printer-data item 4624
  char outputPath[260];     // the save-to-file target
  char containerPath[260];  // the job's TZMMR container
};

// Band control: the page record, band heights, the density table and the
// per-band, per-page and per-job steps that hand bands to the bridge.
#include "JOBDATA.h"
#include "platform/devmode.h"
#include "platform/winmodule.h"
struct PDEV;
struct JOBDATA;

constexpr size_t CTRLBND_PROBE_BYTES = 76000000;  // per plane
constexpr size_t CTRLBND_PROBE_STEP = 2000000;
constexpr LONG CTRLBND_DEFAULT_DENSITY = 28;
constexpr UINT CTRLBND_DEFAULT_BAND_HI = 1000;

TIFFPAGEINFO* CtrlBnd_GetPageInfo(JOBDATA* jobData);
// 1, or -1 when the density table cannot be allocated.
int CtrlBnd_InitPageInfo(PDEV* pdev, TIFFPAGEINFO* page);
// The banding mode pair: colour mode 2 colour, 1 mono; started after the
// job's first band.
LONG CtrlBnd_GetBandingMode(LONG* started);
void CtrlBnd_SetBandingMode(PDEV* pdev);
void CtrlBnd_ClearBandingMode();
// 2 colour, 1 mono, from the job's settings.
LONG CtrlBnd_JobColourMode(PDEV* pdev);

// The work behind DrvStartBanding and DrvNextBand, on a checked record.
// At the page end the point becomes (-1, -1). Call type 1 hands the page
// over with pendingWhiteLines set to the white after its last written band
// (the whole page when every band was empty), for the bridge to put at the
// page's foot.
BOOL CtrlBnd_StartBanding(PDEV* pdev, POINTL* point);
BOOL CtrlBnd_NextBand(PDEV* pdev, POINTL* point);
// One band step: 1 a band is set up, 0 the page is done, -1 the band
// bitmaps cannot be had.
int CtrlBnd_BandStep(PDEV* pdev, TIFFPAGEINFO* page);
// Frees the band bitmaps of the page record.
void CtrlBnd_FreeBandBits(TIFFPAGEINFO* page);
// ORs the job's paper class into the record's paper kinds; -1 without a record.
int CtrlBnd_NotePaperClass(PDEV* pdev);

// width already rounded down to a multiple of 8.
DWORD CtrlBnd_GetBandHeight(PDEV* pdev, DWORD width, DWORD height);
// The fit-to-A3 result code; ratio gets the reduction (0 when none).
int CtrlBnd_ComputeFit(LONG targetWidth, LONG targetHeight, LONG pageWidth, LONG pageHeight, double* ratio);

// 0..128: DENSITY_VALUE of Vellgdi.ini, 28 when unusable.
LONG CtrlBnd_GetDensityValue();
// A model's curve (256 entries) for a screen kind.
const DWORD* CtrlBnd_GetDensityCurve(LONG modelCode, LONG screenKind);
// Builds the 256-byte table for a density level, screen kind, model code and
// density value (out of range reads as 28); 0, or -1 without a table.
int CtrlBnd_BuildDensityTable(BYTE* table, LONG level, LONG screenKind, LONG modelCode, LONG densityValue);

// The finish steps, call type 0 band, 1 page, 2 job: 0, or -1 when the
// bridge failed.
int CtrlBnd_FinishStep(PDEV* pdev, SHORT callType);
int CtrlBnd_FinishStepTzmmr(PDEV* pdev, SHORT callType);
// The job output state the TZMMR bridge and the delivery share.
JOBOUTSTATE* CtrlBnd_GetJobOutState();

// The job's output: PJL and page data to the job or the save files, the
// delivery at the job end, the preview program and the messages.
int CtrlBnd_InitOutputState(PDEV* pdev);
int CtrlBnd_WritePjl(PDEV* pdev, const char* text);
int CtrlBnd_WritePjlPrd(PDEV* pdev, const char* text);
int CtrlBnd_WritePageData(PDEV* pdev, DWORD count, const BYTE* bytes);
int CtrlBnd_WritePageDataPrd(PDEV* pdev, DWORD count, const BYTE* bytes);
int CtrlBnd_CopyPageToOutput(PDEV* pdev, TIFFPAGEINFO* page);
int CtrlBnd_DeliverJob(PDEV* pdev, TIFFPAGEINFO* page);
// TRUE once when the last delivery dropped the job unprinted (the preview
// did not print it); the flag is cleared by the call.
BOOL CtrlBnd_TakeJobDropped();
int CtrlBnd_RunViewer(const WCHAR* viewer, const WCHAR* file, BOOL useSwitch);
int CtrlBnd_SendFile(PDEV* pdev, const char* file);
BOOL CtrlBnd_AppendBytes(DWORD count, const BYTE* bytes, const char* file);
int CtrlBnd_AppendFile(const char* source, const char* target);
BOOL CtrlBnd_CopyFile(const char* source, const char* target);
int CtrlBnd_ShowMessage(UINT captionId, UINT textId, UINT style);
