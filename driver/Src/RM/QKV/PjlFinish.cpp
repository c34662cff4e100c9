// PJL finishing, stamp and label commands: stand-ins until built.
#include "PjlFinish.h"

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
