// Job settings that do not travel in the device mode: the job extension
// and, in direct-fax mode, the fax destination block, stored by the user
// interface in a file, the printer data or the user's settings.
#pragma once
#include "platform/wintypes.h"

constexpr DWORD NONDEV_VERSION = 27024;
constexpr DWORD NONDEV_PAYLOAD_LIMIT = 2072;

// payload: the caller's job extension (2072 bytes). dfax: a new copy of the
// direct-fax block when asked for (free with psmem_memfree).
int NonDev_ReadSettings(HANDLE printer, const WCHAR* path, int source, BYTE** dfax, void* payload);
// Checks a stored block and copies its parts (what ReadSettings does after reading).
int NonDev_ParseBlock(const BYTE* block, DWORD size, BYTE** dfax, void* payload);
// Regular files only, links not followed, up to the largest valid block.
int NonDev_ReadFile(const WCHAR* path, BYTE** buffer, DWORD* bytes);
int NonDev_ReadFromStore(HANDLE printer, int source, BYTE** buffer, DWORD* bytes);
int NonDev_ReadPrinterDataChunks(HANDLE printer, BYTE** buffer, DWORD* bytes);
// The header, the job extension and the direct-fax block (when given)
// into an existing file (path), or into the printer data as numbered
// 768-byte "N_Dev" pieces (mode 2) or into the user's key (mode 3).
int NonDev_WriteSettings(HANDLE printer, const WCHAR* path, int mode, const BYTE* dfax, DWORD dfaxSize,
                         const void* payload);
// The job extension of the driver's defaults for the printer's model.
int NonDev_MakeDefaults(HANDLE printer, void* payload);
