// The job output operations on the device record: they check the record's
// page-recording flags and forward to its job output context.
#pragma once
#include <cstddef>

#include "Enable.h"
#include "JOBDATA.h"
#include "Layout.h"

// What the paper feed check is asked.
struct JOBFEEDCHECK {
  SHORT orientation;     // the job control passes the page's landscape flag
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

// Direct-fax header records.
#pragma pack(push, 2)
struct FAXJOBRECORD {
  WORD item1804;
  BYTE item1805[10];
  WORD item379;  // only when the job has two outputs or more
  BYTE item1806[58];
  WORD item1807;
  WORD item1808;
  WORD item1809;
  BYTE item1820[82];
  BYTE item1821[418];
  BYTE item1822[62];
  BYTE item1823[62];
};
#pragma pack(pop)
static_assert(offsetof(FAXJOBRECORD, item1806) == 14 && offsetof(FAXJOBRECORD, item1820) == 78 &&
                  offsetof(FAXJOBRECORD, item1821) == 160 && offsetof(FAXJOBRECORD, item1823) == 640,
              "fax job record offsets");

struct FAXPRINTERRECORD {
  LONG flag4111;
  BYTE item4629[12];
  WORD item4630;
  BYTE item4631[12];
  WORD item4632;
  DWORD zero;
};
static_assert(offsetof(FAXPRINTERRECORD, item4630) == 16 && offsetof(FAXPRINTERRECORD, item4632) == 30 &&
                  offsetof(FAXPRINTERRECORD, zero) == 32,
              "fax printer record offsets");

int JobData_ReadFaxJobRecord(PDEV* pdev, FAXJOBRECORD* record);
int JobData_ReadFaxPrinterRecord(PDEV* pdev, FAXPRINTERRECORD* record);
// The data file's paper record of paper id 9, in the page geometry layout.
int JobData_ReadFaxPaperRecord(PDEV* pdev, PAGEGEOM* record);
// Destination record index (FAXDEST_BYTES) of the fax library object.
int JobData_GetFaxPageRecord(PDEV* pdev, LONG index, void* record);
int JobData_EndFax(PDEV* pdev);
int JobData_ForgetFax(PDEV* pdev);
// Copies the send items of one job settings block to another.
int JobData_CopySendItems(void* target, void* source);

// Small job-state operations.
int JobData_IsOutputOpen(const PDEV* pdev);
int JobData_IsAnnotating(const PDEV* pdev);
int JobData_MarkCarried(PDEV* newPdev, const PDEV* oldPdev);
DWORD JobData_ResetPageCounter(PDEV* pdev, DWORD value);
int JobData_CopyTransform(const LAYOUTXFORM* source, LAYOUTXFORM* target);
int JobData_SetPageColourState(PDEV* pdev, LONG kind);
