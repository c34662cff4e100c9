// Operating-system mutex with the Windows calling pattern: an unnamed mutex
// created not owned, a blocking wait, release and close.
#pragma once
#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;

// Names are not supported: a named mutex answers null.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);
// Waits for a mutex; INFINITE blocks, other time-outs in milliseconds.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE handle);
BOOL CloseHandle(HANDLE handle);
