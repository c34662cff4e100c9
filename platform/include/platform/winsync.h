// Synchronisation with the Windows calling pattern: an unnamed mutex, waits on
// any waitable handle (mutexes, processes), and critical sections.
#pragma once
#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;

// Names are not supported: a named mutex answers null.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);
// Waits for a mutex or a process; INFINITE blocks, other time-outs in
// milliseconds of the real clock.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE handle);
// Closes any handle of the handle table (files, mappings, mutexes, processes).
BOOL CloseHandle(HANDLE handle);

// A recursive lock held by one thread at a time.
struct CRITICAL_SECTION {
  alignas(8) unsigned char opaque[40];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(CRITICAL_SECTION* section);
BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
