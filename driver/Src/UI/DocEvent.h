// The document events of a print job in the application's process.
#pragma once
#include "platform/winddiui.h"
#include "platform/wintypes.h"

#pragma GCC visibility push(default)
extern "C" {
int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out);
}
#pragma GCC visibility pop
