// PJL paper, media and output-size commands: stand-ins until built.
#include "PjlMedia.h"

int Pjl_WriteInputMode(PDEV*) { return 0; }
int Pjl_WriteInputModeEspa(PDEV*) { return 0; }
int Pjl_WriteOutputMode(PDEV*) { return 0; }
int Pjl_WriteOutputModeEspa(PDEV*) { return 0; }
int Pjl_WriteOutputModeByPaper(WORD, PDEV*) { return 0; }
int Pjl_WriteOutputModeBySeries(WORD, PDEV*) { return 0; }
int Pjl_WriteOutputModeForPaper(WORD, PDEV*) { return 0; }
int Pjl_WritePaperSizes(PDEV*) { return 0; }
int Pjl_WritePaperSizesEspa(PDEV*) { return 0; }
int Pjl_WritePaperSizesForLabel(PDEV*, LONG, LONG) { return 0; }
int Pjl_WriteImageLayout(PDEV*) { return 0; }
int Pjl_WriteImageLayoutForLabel(PDEV*, LONG, LONG, LONG) { return 0; }
int Pjl_WriteImageRotate(PDEV*) { return 0; }
int Pjl_WriteImageRotateForLabel(PDEV*, LONG, LONG, LONG) { return 0; }
int Pjl_WriteMediaSource(PDEV*) { return 0; }
int Pjl_WriteMediaType(PDEV*) { return 0; }
int Pjl_WriteMediaSubst(PDEV*) { return 0; }
int Pjl_IsCustomPaper(PDEV*) { return 0; }
int Pjl_GetPaperSizeMode(PDEV*) { return 0; }
