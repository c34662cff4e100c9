// The document events of a print job in the application's process: the
// job settings read back from the rendering module, the job information,
// margins and printer data handed to it through the driver's escapes, a
// device mode with a margin tail, and the stamp and labels at sheet ends.
#pragma once
#include "ESCAPE.h"
#include "platform/winddiui.h"
#include "platform/wintypes.h"

#pragma GCC visibility push(default)
extern "C" {
int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out);
}
#pragma GCC visibility pop

struct CDDDFINFO;

// The margin tail after a 2932-byte device mode: its paper size, then the
// margins as PAPERMARGININFO orders them.
constexpr WORD DOCEVENT_TAIL_BYTES = 10;
constexpr WORD DOCEVENT_TAIL_EXTRA = 2722;  // driver-extra size of a device mode with the tail

// out: receives a new device mode (freed by the post event) when the margin
// tail applies. Always 1.
int DocEvent_OnCreateDcPre(HANDLE printer, const DEVMODEW* devmode, DEVMODEW** out);
// in: points to the device-mode pointer handed back, or is null. Always 1.
int DocEvent_OnCreateDcPost(HANDLE printer, void* in);
int DocEvent_OnStartDoc(HANDLE printer, HDC dc);
int DocEvent_OnStartPage(HANDLE printer, HDC dc);
int DocEvent_SendPrinterData(HANDLE printer, HDC dc);
int DocEvent_OnEndPage(HDC dc, LONG atEnd);
// margins: left, right, top, bottom, 46 each unless stored. 0 when read.
int DocEvent_GetPaperMargins(HANDLE printer, WORD paperId, WORD* margins);
// size: the buffer's characters in, the name's with its end out. 1 when
// the login name was taken, else 0 with "UnknownUser".
int DocEvent_GetUserName(WCHAR* buffer, DWORD* size);
// out: room for n + 1 characters. The bytes of the text's code-page form;
// a text whose form does not fit n + 1 bytes becomes empty.
int DocEvent_FilterText(const WCHAR* text, WCHAR* out, DWORD n);
// The job information of the settings' label options into info (zeroed
// first), with userName in place of the login name when given. true when
// any option asks for the record.
bool DocEvent_BuildJobInfo(void* settings, const WCHAR* userName, JOBINFO* info);
int DocEvent_AskUserDetails(HANDLE printer, HDC dc, void* settings, void* printerData, CDDDFINFO* data);
