// PJL job framing and command writers.
#pragma once
#include "platform/wintypes.h"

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
int Pjl_WriteInputMode(PDEV* pdev);
int Pjl_WriteInputModeEspa(PDEV* pdev);
int Pjl_WriteOutputMode(PDEV* pdev);
int Pjl_WriteOutputModeEspa(PDEV* pdev);
int Pjl_WriteOutputModeByPaper(WORD id, PDEV* pdev);
int Pjl_WriteOutputModeBySeries(WORD seriesCode, PDEV* pdev);
int Pjl_WriteOutputModeForPaper(WORD id, PDEV* pdev);
int Pjl_WritePaperSizes(PDEV* pdev);
int Pjl_WritePaperSizesEspa(PDEV* pdev);
int Pjl_WritePaperSizesForLabel(PDEV* pdev, LONG side, LONG sizeCode);
int Pjl_WriteImageLayout(PDEV* pdev);
int Pjl_WriteImageLayoutForLabel(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
int Pjl_WriteImageRotate(PDEV* pdev);
int Pjl_WriteImageRotateForLabel(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
int Pjl_WriteMediaSource(PDEV* pdev);
int Pjl_WriteMediaType(PDEV* pdev);
int Pjl_WriteMediaSubst(PDEV* pdev);
int Pjl_IsCustomPaper(PDEV* pdev);
int Pjl_GetPaperSizeMode(PDEV* pdev);
int Pjl_WriteFolder(PDEV* pdev);
int Pjl_WriteFinishProgram(PDEV* pdev);
int Pjl_WriteFinishProgramUnit1(PDEV* pdev);
int Pjl_WriteFoldRotate(PDEV* pdev);
int Pjl_WriteFinishRotate(PDEV* pdev);
int Pjl_WriteFoldCorner(PDEV* pdev);
int Pjl_WriteFinishCorner(PDEV* pdev);
int Pjl_WriteFoldMargin(PDEV* pdev);
int Pjl_WriteFinishMargins(PDEV* pdev);
int Pjl_WriteFoldSize(PDEV* pdev);
int Pjl_WriteFinishSize(PDEV* pdev);
int Pjl_WriteStacker(PDEV* pdev);
int Pjl_WriteFinishStackMode(PDEV* pdev);
int Pjl_WriteBaler(PDEV* pdev);
int Pjl_WriteFinishBale(PDEV* pdev);
int Pjl_WriteOutputTray(PDEV* pdev);
int Pjl_WriteStamp(PDEV* pdev);
int Pjl_WriteStamp2(PDEV* pdev);
int Pjl_WriteLabelForSheet(PDEV* pdev);
int Pjl_WriteLabelCornerForSheet(PDEV* pdev);
int Pjl_WriteLabel(PDEV* pdev);
int Pjl_WriteLabelPlacement(PDEV* pdev);
int Pjl_WriteLabelString(PDEV* pdev);
int Pjl_WriteLabelFont(PDEV* pdev);
