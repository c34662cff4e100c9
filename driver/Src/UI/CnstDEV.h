// What the directory service publishes of a printer: whether it can print
// on both sides and staple.
#pragma once
#include "platform/wintypes.h"

// Writes "printDuplexSupported" and "printStaplingSupported" (one byte each)
// under the printer's "DsDriver" key from its printer data block; 1 when
// both were written.
int CnstDEV_SetDsDriverCaps(HANDLE printer, void* printerData);
