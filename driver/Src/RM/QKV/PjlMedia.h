// PJL paper, media and output-size commands of the job header: the size
// series the job uses, how the output is sized, the size of each of the
// fifteen trays, image placement and order, media source, type and what to
// do when the medium does not match. Each answers 1 when it wrote a line.
#pragma once
#include "platform/wintypes.h"

struct PDEV;

// Input mode (INPUTMODE); the ESPA variant also knows the ESPA series.
int Pjl_WriteInputMode(PDEV* pdev);
int Pjl_WriteInputModeEspa(PDEV* pdev);
// Output mode (OUTPUTMODE) and its steps.
int Pjl_WriteOutputMode(PDEV* pdev);
int Pjl_WriteOutputModeEspa(PDEV* pdev);
int Pjl_WriteOutputModeByPaper(WORD id, PDEV* pdev);
int Pjl_WriteOutputModeByPaperEspa(WORD id, PDEV* pdev);
int Pjl_WriteOutputModeBySeries(WORD seriesCode, PDEV* pdev);
int Pjl_WriteOutputModeBySeriesEspa(WORD seriesCode, PDEV* pdev);
int Pjl_WriteOutputModeForPaper(WORD id, PDEV* pdev);
int Pjl_WriteOutputModeForPaperEspa(WORD id, PDEV* pdev);
// PAPER1SIZE to PAPER15SIZE.
int Pjl_WritePaperSizes(PDEV* pdev);
int Pjl_WritePaperSizesEspa(PDEV* pdev);
int Pjl_WritePaperSizesForLabel(PDEV* pdev, LONG side, LONG sizeCode);
// IMAGEnLAYOUTX/Y.
int Pjl_WriteImageLayout(PDEV* pdev);
int Pjl_WriteImageLayoutForLabel(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
// IMAGEnROTATE; always 1.
int Pjl_WriteImageRotate(PDEV* pdev);
int Pjl_WriteImageRotateForLabel(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
int Pjl_WriteMediaSource(PDEV* pdev);
int Pjl_WriteMediaType(PDEV* pdev);
int Pjl_WriteMediaSubst(PDEV* pdev);
// The size block of the header: nothing when the output size choice leaves
// sizing to the printer (273); else SCALE = OFF, input mode, output mode,
// paper sizes and image layout, in their plain or ESPA variants. 1 when
// the block was written.
int Pjl_WriteSizeBlock(PDEV* pdev, BOOL espa);

// A custom paper size is in use for the output (1 or 0).
int Pjl_IsCustomPaper(PDEV* pdev);
// Tray size mode 0 to 3.
int Pjl_GetPaperSizeMode(PDEV* pdev);
