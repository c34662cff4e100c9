// A settings pair: the job settings (device mode and job extension) and the
// printer data that one page or sheet edits.
#pragma once
#include "platform/wintypes.h"

struct UISETDAT {
  void* settings;     // JOBSETTINGS, 5004 bytes
  void* printerData;  // PRINTERDATA, 3652 bytes
};

// 1, or 0 with nothing left allocated.
int uiSetDat_Alloc(UISETDAT* pair);
// 1; both pointers cleared.
int uiSetDat_Free(UISETDAT* pair);
int uiSetDat_IsValid(const UISETDAT* pair);
int uiSetDat_Copy(UISETDAT* destination, const UISETDAT* source);
