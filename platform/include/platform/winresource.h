// Raw resources of a module (the ".res" file beside it): data of the custom
// type "BINARY" by number. The handles point into the module's resources,
// kept for the process; nothing is freed.
#pragma once
#include "platform/winmem.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HRSRC__* HRSRC;
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

#ifdef __cplusplus
}
#endif
