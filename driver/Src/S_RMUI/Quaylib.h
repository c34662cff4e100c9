// Client of the job-monitoring product's library "Quaylib64.dll": found
// through the product's machine-wide registry entry, loaded by path only
// when the file is safe to run, and called through its seven exports.
#pragma once
#include <cstdint>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

typedef void (*QUAYLIBLOGFN)(const WCHAR* text);
typedef BOOL (*QUAYLIB_SETLOGMETHODW)(QUAYLIBLOGFN sink);
typedef uintptr_t (*QUAYLIB_INIT)(DWORD kind);
typedef BOOL (*QUAYLIB_UNINIT)(uintptr_t connection);
typedef const WCHAR* (*QUAYLIB_GETCLIENTIDW)(uintptr_t connection);
typedef BOOL (*QUAYLIB_GETJOBIDW)(uintptr_t connection, WCHAR* buffer, DWORD size);
typedef BOOL (*QUAYLIB_SETW)(uintptr_t connection, const void* info);
typedef BOOL (*QUAYLIB_SEND)(uintptr_t connection);

struct QuaylibDll {
  DWORD signature;  // 88 while valid
  DWORD kind;
  HMODULE module;
  QUAYLIB_SETLOGMETHODW setLogMethod;
  QUAYLIB_INIT init;
  QUAYLIB_UNINIT uninit;
  QUAYLIB_GETCLIENTIDW getClientId;
  QUAYLIB_GETJOBIDW getJobId;
  QUAYLIB_SETW set;
  QUAYLIB_SEND send;
  uintptr_t connection;
};

// The job as the job output describes it (ANSI texts).
struct QUAYLIBJOBINFO {
  WORD kind;
  DWORD value;  // kind 0 only
  WORD count;
  const char* text1;
  const char* text2;
  const char* text3;
  const char* text4;
  const char* text5;  // kind 0
  const char* text6;  // kind 1
  const char* text7;  // kind 1
};

constexpr DWORD QUAYLIB_INFO_BYTES = 1192;
constexpr DWORD QUAYLIB_JOB_BYTES = 1620;

QuaylibDll* QuaylibLoader_Init(DWORD kind);
const WCHAR* QuaylibLoader_GetClientId(QuaylibDll* q);
int QuaylibLoader_GetJobId(QuaylibDll* q, WCHAR* buffer, DWORD size);
int QuaylibLoader_Set(QuaylibDll* q, const void* info);
int QuaylibLoader_Send(QuaylibDll* q);
int QuaylibLoader_Uninit(QuaylibDll* q);
int QuaylibLoader_IsAvailable();
// key: 65 characters.
int QuaylibLoader_StartJob(QuaylibDll** connection, WCHAR* key, const QUAYLIBJOBINFO* job);
int QuaylibLoader_SendAndClose(QuaylibDll* q);
int QuaylibLoader_Close(QuaylibDll* q);
// The folder of the library from the machine-wide entry, or empty.
bool QuaylibDll_GetInstallDir(DWORD kind, WCHAR* folder, DWORD chars);
