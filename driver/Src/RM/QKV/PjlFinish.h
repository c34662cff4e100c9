// PJL finishing, stamp and label commands.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it.
struct PDEV;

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
