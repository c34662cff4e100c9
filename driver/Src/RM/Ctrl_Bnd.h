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

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "JOBDATA.h"
#include "platform/winmodule.h"
struct PDEV;
struct JOBDATA;

TIFFPAGEINFO* CtrlBnd_GetPageInfo(JOBDATA* jobData);
int CtrlBnd_InitPageInfo(PDEV* pdev, TIFFPAGEINFO* page);
LONG CtrlBnd_GetBandingMode(LONG* started);
int CtrlBnd_FinishStep(PDEV* pdev, SHORT callType);
int CtrlBnd_FinishStepTzmmr(PDEV* pdev, SHORT callType);
LONG CtrlBnd_GetDensityValue();
int CtrlBnd_InitOutputState(PDEV* pdev);
int CtrlBnd_WritePjl(PDEV* pdev, const char* text);
int CtrlBnd_WritePjlPrd(PDEV* pdev, const char* text);
int CtrlBnd_WritePageData(PDEV* pdev, DWORD count, const BYTE* bytes);
int CtrlBnd_WritePageDataPrd(PDEV* pdev, DWORD count, const BYTE* bytes);
int CtrlBnd_CopyPageToOutput(PDEV* pdev, TIFFPAGEINFO* page);
int CtrlBnd_DeliverJob(PDEV* pdev, TIFFPAGEINFO* page);
int CtrlBnd_RunViewer(const WCHAR* viewer, const WCHAR* file, BOOL useSwitch);
int CtrlBnd_SendFile(PDEV* pdev, const char* file);
BOOL CtrlBnd_AppendBytes(DWORD count, const BYTE* bytes, const char* file);
int CtrlBnd_AppendFile(const char* source, const char* target);
BOOL CtrlBnd_CopyFile(const char* source, const char* target);
int CtrlBnd_ShowMessage(UINT captionId, UINT textId, UINT style);
