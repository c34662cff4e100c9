// What the directory service publishes of a printer: whether it can print
// on both sides and staple.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Writes "printDuplexSupported" and "printStaplingSupported" (one byte each)
// under the printer's "DsDriver" key from its printer data block; 1 when
// both were written.
int CnstDEV_SetDsDriverCaps(HANDLE printer, void* printerData);

// The device constraint check of a sheet's settings made for another model,
// other installed options or an older driver.
struct CDDDFINFO;
struct CNSTCONTEXT;
struct CNSTCHANGED;
// 4 with a new warning text (*text, tracked) listing the changed items, 3
// nothing changed, 1 failure.
int CnstDev_CheckDeviceSettings(int mode, HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode,
                                void* printerData, int stringId, WCHAR** text);
// 0, or a failure status.
int CnstDev_CheckPaper(int mode, HANDLE printer, const CNSTCONTEXT* ctx, CNSTCHANGED* changed);
// 1 on failure, another value on success.
int CnstDev_CheckItems(HANDLE printer, const CNSTCONTEXT* ctx, CNSTCHANGED* changed);
// 12 the paper fits (no text), 11 with a new text (1024 bytes), 1 failure.
int CnstDev_BuildPaperFitWarning(HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode,
                                 void* printerData, WCHAR** text);
