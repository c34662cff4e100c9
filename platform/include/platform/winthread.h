// Threads with the Windows calling pattern: a thread handle is waitable
// (WaitForSingleObject) and answers its exit code once the thread ended.
#pragma once
#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;

typedef DWORD (*LPTHREAD_START_ROUTINE)(void* parameter);

// Runs `start(parameter)` on a new thread at once; the stack size and flags
// are the system's own. The thread outlives its handle when that is closed.
HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
// STILL_ACTIVE (259) while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
