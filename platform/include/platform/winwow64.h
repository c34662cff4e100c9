// The WOW64 questions of callers written for 32-bit Windows. Those callers
// ran as 32-bit code on 64-bit Windows, so "under WOW64" here means "the
// system is 64-bit", whatever this process's own width.
#pragma once
#include "platform/wintypes.h"

// The calling process's pseudo handle (-1), valid in every process call.
HANDLE GetCurrentProcess();

// TRUE in *wow64 when the kernel runs 64-bit code. `process` is the pseudo
// handle or a process handle of the handle table; others: FALSE with
// ERROR_INVALID_HANDLE. A null `wow64`: ERROR_INVALID_PARAMETER.
BOOL IsWow64Process(HANDLE process, BOOL* wow64);

// There is no file-system redirection here: the calls succeed and change
// nothing. `oldValue` receives a null value to hand back to the revert call.
BOOL Wow64DisableWow64FsRedirection(void** oldValue);
BOOL Wow64RevertWow64FsRedirection(void* oldValue);
typedef BYTE BOOLEAN;
BOOLEAN Wow64EnableWow64FsRedirection(BOOLEAN enable);
