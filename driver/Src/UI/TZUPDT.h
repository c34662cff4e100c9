// The printer properties' write-back: the user's part and the printer data,
// unless the printer keeps a newer format of it.
#pragma once
#include "platform/wintypes.h"

struct PAGERECORD;
// 1 (0 for a null context).
int TzUPDT_WriteBackDeviceSettings(PAGERECORD* context);
// Whether the caller may change the printer: a full-access open, which
// writes nothing.
int TzUPDT_MayAdminister(HANDLE printer);
