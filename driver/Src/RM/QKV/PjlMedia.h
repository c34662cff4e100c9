// PJL paper, media and output-size commands.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it.
struct PDEV;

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
