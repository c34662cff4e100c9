// The job output operations on the device record: they check the record's
// page-recording flags and forward to its job output context.
#pragma once
#include "Enable.h"
#include "JOBDATA.h"
#include "Layout.h"

// What the paper feed check is asked.
struct JOBFEEDCHECK {
  SHORT orientation;     // 1 portrait
  SHORT paper;           // Windows paper number
  SHORT paperClass;      // paper source
  SHORT class4Selector;  // printer-data item 4620
  SHORT layout;
  SHORT pagesPerSheet;
  SHORT expected;
  WORD code1;
  WORD code2;
};

// 1 when the page must be turned for the feed direction, else 0.
int JobOutp_CheckFeed(PDEV* pdev, const JOBFEEDCHECK* request);

int JobOutp_Start(PDEV* pdev);
int JobOutp_End(PDEV* pdev);
int JobOutp_OpenOwn(PDEV* pdev, HANDLE printer);
int JobOutp_OpenRawJob(PDEV* pdev, HANDLE printer, const WCHAR* docName);
int JobOutp_Close(PDEV* pdev);
int JobOutp_CloseIfOpen(PDEV* pdev);
int JobOutp_Write(PDEV* pdev, DWORD length, const void* data);
int JobOutp_WriteText(PDEV* pdev, const char* text, DWORD length);
int JobOutp_Discard(PDEV* pdev, DWORD length, const void* data);
int JobOutp_OpenMirror(PDEV* pdev, const WCHAR* path);
void JobOutp_LeaveMirror(PDEV* pdev);
// Folder item 337, name item 338 of the job settings.
int JobOutp_StoreInFolder(PDEV* pdev);

int JobOutp_BeginDirectory(PDEV* pdev, WORD firstPage, WORD capacity);
int JobOutp_BeginPage(PDEV* pdev, WORD page, LONG kind, DWORD kindBits, int collect, WORD limit, LONG colourMode);
int JobOutp_EndPage(PDEV* pdev);
int JobOutp_EndDirectory(PDEV* pdev);
// The job control's 40-byte page record and its value, kept per page.
int JobOutp_SetPageRecord(PDEV* pdev, WORD page, const void* record, LONG value);
int JobOutp_GetPageRecord(PDEV* pdev, WORD page, void* record, LONG* value);

// Small job-state operations.
int JobData_IsOutputOpen(const PDEV* pdev);
int JobData_IsAnnotating(const PDEV* pdev);
int JobData_MarkCarried(PDEV* newPdev, const PDEV* oldPdev);
DWORD JobData_ResetPageCounter(PDEV* pdev, DWORD value);
int JobData_CopyTransform(const LAYOUTXFORM* source, LAYOUTXFORM* target);
int JobData_SetPageColourState(PDEV* pdev, LONG kind);
