// PJL job framing: the job header of each model, the page framing with
// printer-made copies, the job name and end-of-job lines, and the job
// identity, access and copy commands.
#pragma once
#include "platform/wintypes.h"
#include "PjlMedia.h"
#include "PjlFinish.h"

struct PDEV;

// All 1 unless said otherwise; the line writers report their own failures.
// Job names are ANSI text (the monitor's job identifier) or null for none.
int Pjl_WriteJobHeader(PDEV* pdev, const char* jobName);
// 1 when the file-name line was written (the page is stored for copies).
int Pjl_WritePageStart(PDEV* pdev, LONG dataNumber);
int Pjl_WritePageEnd(PDEV* pdev, LONG dataNumber, BOOL fileNameLine);
int Pjl_WriteJobName(PDEV* pdev, const char* jobName);
int Pjl_WriteEndOfJob(PDEV* pdev);
int Pjl_WriteOwner(PDEV* pdev);
// 0 when job authentication is off.
int Pjl_WriteJobAttributes(PDEV* pdev);
// 0 when the job is not held.
int Pjl_WriteHoldJob(PDEV* pdev);
int Pjl_WriteHoldJobShort(PDEV* pdev);
int Pjl_WriteWicp(PDEV* pdev);
int Pjl_WriteCopies(PDEV* pdev);
int Pjl_WriteCollation(PDEV* pdev);
int Pjl_WriteColorMode(PDEV* pdev);

// The header sequence (1 to 10) a model code gets.
int Pjl_HeaderSequence(int modelCode);
