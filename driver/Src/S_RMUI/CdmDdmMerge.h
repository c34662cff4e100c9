// Merging an application's device mode into the driver's: announced and
// accepted standard fields, the paper matched to a printer form and a model
// paper, the resolution, the driver part of the driver's own device modes,
// and the dependent items. The incoming device mode is read from a zeroed
// copy within its own dmSize + dmDriverExtra (at most 2932) and never written.
#pragma once
#include "CdddFInf.h"
#include "platform/winspool.h"

struct CDMPAPER {
  WORD number;
  WORD width;
  WORD length;
  WCHAR* name;
};

int CdmDdm_MergeDevmode(CDDDFINFO* data, void* devmode, const void* incoming, void* printerData, HANDLE printer,
                        int op);
int CdmDdm_MergePaper(CDDDFINFO* data, void* devmode, void* incoming, void* printerData, HANDLE printer);
int CdmDdm_MatchForm(CDDDFINFO* data, void* incoming, void* printerData, HANDLE printer, int way,
                     const CDMPAPER* request, CDMPAPER* result);
int CdmDdm_PickForm(const FORM_INFO_1W* forms, const DWORD* candidates, DWORD count, int way,
                    const CDMPAPER* request, DWORD* picked);
int CdmDdm_ResolvePaper(CDDDFINFO* data, void* incoming, void* printerData, HANDLE printer, int way,
                        CDMPAPER* result);
int CdmDdm_FindUserPaperName(void* devmode, void* printerData, const WCHAR* name, int mode);
int CdmDdm_MergeResolution(CDDDFINFO* data, void* devmode, void* incoming, void* printerData, int op);
int CdmDdm_CopyDriverPart(void* devmode, const void* incoming);
int CdmDdm_SyncTrueType(void* devmode, void* printerData, WORD changed);
int CdmDdm_SyncColor(void* devmode, void* printerData);
