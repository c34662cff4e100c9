// PJL job framing and command writers: the parts still waiting for their own work.
#include "Pjl.h"

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

int Pjl_WriteJobHeader(PDEV*, const char*) { return 0; }
int Pjl_WritePageStart(PDEV*, LONG) { return 0; }
int Pjl_WritePageEnd(PDEV*, LONG, BOOL) { return 0; }
int Pjl_WriteJobName(PDEV*, const char*) { return 0; }
int Pjl_WriteEndOfJob(PDEV*) { return 0; }
int Pjl_WriteOwner(PDEV*) { return 0; }
int Pjl_WriteJobAttributes(PDEV*) { return 0; }
int Pjl_WriteHoldJob(PDEV*) { return 0; }
int Pjl_WriteWicp(PDEV*) { return 0; }
int Pjl_WriteCopies(PDEV*) { return 0; }
int Pjl_WriteCollation(PDEV*) { return 0; }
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
int Pjl_WriteFolder(PDEV*) { return 0; }
int Pjl_WriteFinishProgram(PDEV*) { return 0; }
int Pjl_WriteFinishProgramUnit1(PDEV*) { return 0; }
int Pjl_WriteFoldRotate(PDEV*) { return 0; }
int Pjl_WriteFinishRotate(PDEV*) { return 0; }
int Pjl_WriteFoldCorner(PDEV*) { return 0; }
int Pjl_WriteFinishCorner(PDEV*) { return 0; }
int Pjl_WriteFoldMargin(PDEV*) { return 0; }
int Pjl_WriteFinishMargins(PDEV*) { return 0; }
int Pjl_WriteFoldSize(PDEV*) { return 0; }
int Pjl_WriteFinishSize(PDEV*) { return 0; }
int Pjl_WriteStacker(PDEV*) { return 0; }
int Pjl_WriteFinishStackMode(PDEV*) { return 0; }
int Pjl_WriteBaler(PDEV*) { return 0; }
int Pjl_WriteFinishBale(PDEV*) { return 0; }
int Pjl_WriteOutputTray(PDEV*) { return 0; }
int Pjl_WriteStamp(PDEV*) { return 0; }
int Pjl_WriteStamp2(PDEV*) { return 0; }
int Pjl_WriteLabelForSheet(PDEV*) { return 0; }
int Pjl_WriteLabelCornerForSheet(PDEV*) { return 0; }
int Pjl_WriteLabel(PDEV*) { return 0; }
int Pjl_WriteLabelPlacement(PDEV*) { return 0; }
int Pjl_WriteLabelString(PDEV*) { return 0; }
int Pjl_WriteLabelFont(PDEV*) { return 0; }
