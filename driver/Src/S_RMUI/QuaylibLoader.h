// Client of the job-monitoring product's library "Quaylib64.dll": found through
// the product's machine-wide registry entry, checked, loaded by path, and
// called through its seven exports.
#pragma once
#include <cstdint>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

typedef uintptr_t QUAYLIB_HANDLE;  // 0: no connection
typedef void (*QUAYLIB_LOGSINK)(const WCHAR* text);

// The library's calling shapes.
typedef void (*PFN_Quaylib_SetLogMethodW)(QUAYLIB_LOGSINK sink);
typedef QUAYLIB_HANDLE (*PFN_Quaylib_Init)(int kind);
typedef BOOL (*PFN_Quaylib_Uninit)(QUAYLIB_HANDLE connection);
typedef const WCHAR* (*PFN_Quaylib_GetClientIdW)(QUAYLIB_HANDLE connection);
typedef BOOL (*PFN_Quaylib_GetJobIdW)(QUAYLIB_HANDLE connection, WCHAR* buffer, DWORD size);
typedef BOOL (*PFN_Quaylib_SetW)(QUAYLIB_HANDLE connection, const void* info);
typedef BOOL (*PFN_Quaylib_Send)(QUAYLIB_HANDLE connection);

constexpr DWORD QUAYLIB_SIGNATURE = 88;
constexpr int QUAYLIB_JOBID_MAX = 65;

struct QuaylibDll {
  DWORD signature;
  DWORD kind;
  HMODULE module;
  PFN_Quaylib_SetLogMethodW setLogMethod;
  PFN_Quaylib_Init init;
  PFN_Quaylib_Uninit uninit;
  PFN_Quaylib_GetClientIdW getClientId;
  PFN_Quaylib_GetJobIdW getJobId;
  PFN_Quaylib_SetW set;
  PFN_Quaylib_Send send;
  QUAYLIB_HANDLE connection;
};

// Job record of the job output (ANSI texts).
struct QUAYLIB_JOB {
  WORD kind;  // 0 or 1
  DWORD value;  // kind 0 only
  WORD count;
  const char* text1;  // < 260 bytes
  const char* text2;  // < 260
  const char* text3;  // < 257
  const char* text4;  // < 65
  const char* text5;  // kind 0: at most 80
  const char* text6;  // kind 1: < 33
  const char* text7;  // kind 1: < 33
};

#pragma pack(push, 1)
struct QUAYLIB_JOBRECORD {
  DWORD size;  // 1620
  WCHAR jobKey[65];
  WCHAR text2[261];
  WCHAR text5[81];
  WCHAR text6[33];
  WCHAR text7[33];
  WORD zero1;
  DWORD count;
  DWORD startTime;
  DWORD zero2;
  DWORD value;
  WCHAR text1[261];
  BYTE zero3[130];
};
struct QUAYLIB_INFORECORD {
  DWORD size;  // 1192
  WCHAR text3[257];
  WCHAR text1[261];
  WCHAR text4[65];
  WORD zero;
  DWORD two;
  DWORD one1;
  DWORD one2;
  uint64_t jobRecord;  // address of the QUAYLIB_JOBRECORD
};
#pragma pack(pop)
static_assert(sizeof(QUAYLIB_JOBRECORD) == 1620, "job record is 1620 bytes");
static_assert(sizeof(QUAYLIB_INFORECORD) == 1192, "info record is 1192 bytes");

// Finding and binding; the object is null-safe to free.
QuaylibDll* QuaylibDll_Create(int kind);
// The product folder of kind k from the machine-wide key, with its trailing
// separator, into out (260 characters); 1 or 0.
int QuaylibDll_GetInstallDir(int kind, WCHAR* out);
// 1 when the file may be loaded: a regular file, no link, owned by root or by
// the owner of the machine-state root, not writable by group or others.
int QuaylibDll_IsTrustedFile(const WCHAR* path);

QuaylibDll* QuaylibLoader_Init(int kind);
const WCHAR* QuaylibLoader_GetClientId(QuaylibDll* connection);
int QuaylibLoader_GetJobId(QuaylibDll* connection, WCHAR* buffer, DWORD size);
int QuaylibLoader_Set(QuaylibDll* connection, const void* info);
int QuaylibLoader_Send(QuaylibDll* connection);
int QuaylibLoader_Uninit(QuaylibDll* connection);
void QuaylibLoader_FreeObject(QuaylibDll* connection);
int QuaylibLoader_AnsiToWide(const char* text, WCHAR* out, int chars);

int QuaylibLoader_IsAvailable();
// 1 with the connection and the job key (client id "." job id, < 48 bytes);
// 3 library failure, 5 too long, 6 missing text, 7 invalid kind.
int QuaylibLoader_StartJob(QuaylibDll** connection, char jobKey[48], const QUAYLIB_JOB* job);
int QuaylibLoader_SendAndClose(QuaylibDll* connection);
int QuaylibLoader_Close(QuaylibDll* connection);

// The outcome of the last step (0 ok ... 10 send failed) and the last job time.
int QuaylibLoader_GetStatus();
int64_t QuaylibLoader_GetLastJobTime();
