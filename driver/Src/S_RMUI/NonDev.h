// The non-device settings block: the job extension (and the direct-fax block)
// that travel beside the device mode, from a file, the printer data or the
// user's settings key.
#pragma once
#include "platform/wintypes.h"

constexpr DWORD NONDEV_VERSION = 27024;
constexpr DWORD NONDEV_HEADER_BYTES = 24;
constexpr DWORD NONDEV_PAYLOAD_MAX = 2072;  // the job extension
constexpr DWORD NONDEV_FAX_BASE_BYTES = 1442;
constexpr DWORD NONDEV_FAX_ENTRY_BYTES = 742;
// The largest block that can pass the checks: a full payload and a fax block of 65535 entries.
constexpr DWORD NONDEV_BLOCK_MAX =
    NONDEV_HEADER_BYTES + NONDEV_PAYLOAD_MAX + NONDEV_FAX_BASE_BYTES + NONDEV_FAX_ENTRY_BYTES * 65535u;

// payload: the caller's 2072-byte job extension. faxBlock, when given,
// receives a new tracked copy of the direct-fax block. 1 or 0.
int NonDev_ReadSettings(HANDLE printer, const WCHAR* path, int source, BYTE** faxBlock, BYTE* payload);
// A regular file (links are not followed) of at most NONDEV_BLOCK_MAX bytes, whole.
int NonDev_ReadFile(const WCHAR* path, BYTE** buffer, DWORD* bytes);
int NonDev_ReadFromStore(HANDLE printer, int source, BYTE** buffer, DWORD* size);
int NonDev_ReadPrinterDataChunks(HANDLE printer, BYTE** buffer, DWORD* size);
// Checks a stored block and takes it apart (the step after reading).
int NonDev_ParseBlock(const BYTE* block, DWORD size, BYTE** faxBlock, BYTE* payload);
