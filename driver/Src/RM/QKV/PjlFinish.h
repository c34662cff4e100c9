// PJL finishing, stamp and label commands of the job header: the folding
// unit (FOLD names on the older models, FINISH names on the newer), the
// stacker and baler, the output tray, two stamps and the label line. Each
// answers 1 when it wrote a line.
#pragma once
#include "platform/wintypes.h"

struct PDEV;

int Pjl_WriteFolder(PDEV* pdev);
// The coarse folder line of the oldest header sequence.
int Pjl_WriteFolderShort(PDEV* pdev);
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
// The short stacker line of the oldest header sequence.
int Pjl_WriteStackerShort(PDEV* pdev);
int Pjl_WriteFinishStackMode(PDEV* pdev);
int Pjl_WriteBaler(PDEV* pdev);
int Pjl_WriteFinishBale(PDEV* pdev);
int Pjl_WriteOutputTray(PDEV* pdev);
int Pjl_WriteStamp(PDEV* pdev);
int Pjl_WriteStamp2(PDEV* pdev);
int Pjl_WriteLabel(PDEV* pdev);
// The label lines when the label goes into the sheet's margin: side is the
// printer's label side, size code 1-5 the sheet A0-A4, orientation 1 a
// sheet at least as wide as high.
int Pjl_WriteLabelForSheet(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
int Pjl_WriteLabelCornerForSheet(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
int Pjl_WriteLabelPlacement(PDEV* pdev, LONG side, LONG sizeCode, LONG orientation);
// Flags: 1 label text, 2 date, 4 time, 8 user name.
int Pjl_WriteLabelString(PDEV* pdev, const WCHAR* labelText, int flags);
int Pjl_WriteLabelFont(PDEV* pdev);
