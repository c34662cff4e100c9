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
