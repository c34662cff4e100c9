// Time calls over one process-wide clock. PEL_FAKE_TIME (seconds since 1970,
// or "YYYY-MM-DD HH:MM:SS" in UTC) fixes the clock; Sleep then advances it at
// once instead of waiting, so time-dependent code is tested without delays.
#pragma once
#include "platform/wintypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is 16 bytes");

void GetSystemTime(SYSTEMTIME* out);
// In the process's time zone (TZ).
void GetLocalTime(SYSTEMTIME* out);
void GetSystemTimeAsFileTime(FILETIME* out);
// Milliseconds of a monotonic clock; wraps after 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);

BOOL FileTimeToSystemTime(const FILETIME* in, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* in, FILETIME* out);

// The clock as milliseconds since 1970 UTC (fake or real).
int64_t pel_clock_unix_ms();
