// Raw resources of a module (the ".res" file beside it): data of the custom
// type "BINARY" by number, and with FindResourceExW the standard types
// (RT_DIALOG ..., in the layer's own encoding) in one language. The handles point into the module's resources,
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
// In exactly `language`; language 0 (neutral) takes the neutral one, else any.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

#ifdef __cplusplus
}
#endif
