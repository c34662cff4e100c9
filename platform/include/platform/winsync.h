// Synchronisation with the Windows calling pattern: mutexes and events, named
// or not, waits on any waitable handle (mutexes, events, processes), and
// critical sections.
#pragma once
#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;

constexpr DWORD WAIT_ABANDONED = 0x00000080u;
constexpr DWORD SYNCHRONIZE = 0x00100000u;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001u;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003u;

// Named objects are shared between processes. A name is "Global\NAME"
// (machine-wide, in the root folder's "run" folder, which only its owner may
// use: others get ERROR_ACCESS_DENIED) or "NAME" / "Local\NAME" (this user's
// alone, in the user's runtime folder, else the per-user temporary folder).
// NAME holds no '\' or '/' (else ERROR_INVALID_NAME). An object lives while
// some process has a handle to it. A mutex and an event may not share a name
// (ERROR_INVALID_HANDLE). The security attributes are not used: the folder
// decides who may open a name.
//
// A mutex is owned by a thread and may be taken again by it. A named mutex
// that already existed answers its handle with the last error
// ERROR_ALREADY_EXISTS, and `initialOwner` is then ignored. When the owner
// dies (or its process ends) without releasing it, the next wait that gets it
// answers WAIT_ABANDONED, and the waiter owns it.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);
// A name nobody holds: ERROR_FILE_NOT_FOUND.
HANDLE OpenMutexW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// Waits for a mutex, an event or a process; INFINITE blocks, other time-outs
// in milliseconds of the real clock.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Only the owning thread may release (else ERROR_NOT_OWNER).
BOOL ReleaseMutex(HANDLE handle);

// A manual-reset event stays signalled until reset; an automatic one lets one
// wait through and resets. Named ones as mutexes above.
HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE OpenEventW(DWORD access, BOOL inheritHandle, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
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
