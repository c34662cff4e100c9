// PJL job framing and command writers.
#pragma once
#include "platform/wintypes.h"
#include "PjlMedia.h"
#include "PjlFinish.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
struct PDEV;

int Pjl_WriteJobHeader(PDEV* pdev, const char* jobName);
int Pjl_WritePageStart(PDEV* pdev, LONG dataNumber);
int Pjl_WritePageEnd(PDEV* pdev, LONG dataNumber, BOOL fileNameLine);
int Pjl_WriteJobName(PDEV* pdev, const char* jobName);
int Pjl_WriteEndOfJob(PDEV* pdev);
int Pjl_WriteOwner(PDEV* pdev);
int Pjl_WriteJobAttributes(PDEV* pdev);
int Pjl_WriteHoldJob(PDEV* pdev);
int Pjl_WriteWicp(PDEV* pdev);
int Pjl_WriteCopies(PDEV* pdev);
int Pjl_WriteCollation(PDEV* pdev);
