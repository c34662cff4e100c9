#include "platform/wintime.h"

#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/winerror.h"

namespace {

constexpr int64_t kUnixTo1601Ms = 11644473600000LL;

// The fake clock follows PEL_FAKE_TIME: read again whenever its text changes.
struct FakeClock {
  std::mutex mutex;
  std::string text;
  bool active = false;
  int64_t unixMs = 0;
  int64_t tickMs = 0;
};

FakeClock& fake() {
  static FakeClock* f = new FakeClock;
  return *f;
}

bool parse_fake(const std::string& s, int64_t& ms) {
  char* end = nullptr;
  errno = 0;
  long long secs = std::strtoll(s.c_str(), &end, 10);
  if (errno == 0 && end && *end == 0 && !s.empty() && secs >= 0) {
    ms = secs * 1000;
    return true;
  }
  tm t{};
  int y, mo, d, h, mi, sec;
  char sep;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &sec) != 7 ||
      (sep != ' ' && sep != 'T') || y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 ||
      sec > 60)
    return false;
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = sec;
  ms = static_cast<int64_t>(timegm(&t)) * 1000;
  return true;
}

// Under the lock: brings the fake clock in line with the environment.
bool fake_active_locked(FakeClock& f) {
  const char* env = std::getenv("PEL_FAKE_TIME");
  std::string text = env ? env : "";
  if (text != f.text) {
    f.text = text;
    f.active = false;
    int64_t ms;
    if (!text.empty()) {
      if (parse_fake(text, ms)) {
        f.active = true;
        f.unixMs = ms;
        f.tickMs = 0;
      } else {
        std::fprintf(stderr, "PEL_FAKE_TIME \"%s\" is not a time; the real clock is used\n", text.c_str());
      }
    }
  }
  return f.active;
}

int64_t real_unix_ms() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t real_tick_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void to_systemtime(int64_t unixMs, bool local, SYSTEMTIME* out) {
  time_t secs = static_cast<time_t>(unixMs / 1000);
  tm t{};
  if (local)
    localtime_r(&secs, &t);
  else
    gmtime_r(&secs, &t);
  out->wYear = static_cast<WORD>(t.tm_year + 1900);
  out->wMonth = static_cast<WORD>(t.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  out->wDay = static_cast<WORD>(t.tm_mday);
  out->wHour = static_cast<WORD>(t.tm_hour);
  out->wMinute = static_cast<WORD>(t.tm_min);
  out->wSecond = static_cast<WORD>(t.tm_sec);
  out->wMilliseconds = static_cast<WORD>(unixMs % 1000);
}

}  // namespace

int64_t pel_clock_unix_ms() {
  FakeClock& f = fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  return fake_active_locked(f) ? f.unixMs : real_unix_ms();
}

void GetSystemTime(SYSTEMTIME* out) {
  if (out) to_systemtime(pel_clock_unix_ms(), false, out);
}

void GetLocalTime(SYSTEMTIME* out) {
  if (out) to_systemtime(pel_clock_unix_ms(), true, out);
}

void GetSystemTimeAsFileTime(FILETIME* out) {
  if (!out) return;
  uint64_t t = static_cast<uint64_t>(pel_clock_unix_ms() + kUnixTo1601Ms) * 10000u;
  out->dwLowDateTime = static_cast<DWORD>(t);
  out->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

ULONGLONG GetTickCount64() {
  FakeClock& f = fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  return static_cast<ULONGLONG>(fake_active_locked(f) ? f.tickMs : real_tick_ms());
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) {
  {
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (fake_active_locked(f)) {
      f.unixMs += milliseconds;
      f.tickMs += milliseconds;
      return;
    }
  }
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  if (milliseconds == INFINITE) ts.tv_sec = static_cast<time_t>(1) << 40;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

BOOL FileTimeToSystemTime(const FILETIME* in, SYSTEMTIME* out) {
  if (!in || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t t = (static_cast<uint64_t>(in->dwHighDateTime) << 32) | in->dwLowDateTime;
  if (t >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t ms = static_cast<int64_t>(t / 10000) - kUnixTo1601Ms;
  // Before 1970: gmtime_r handles negative seconds, but keep whole seconds down.
  int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  int64_t rem = ms - secs * 1000;
  to_systemtime(secs * 1000, false, out);
  out->wMilliseconds = static_cast<WORD>(rem);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* in, FILETIME* out) {
  if (!in || !out || in->wMonth < 1 || in->wMonth > 12 || in->wDay < 1 || in->wDay > 31 || in->wHour > 23 ||
      in->wMinute > 59 || in->wSecond > 59 || in->wMilliseconds > 999 || in->wYear < 1601 || in->wYear > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  tm t{};
  t.tm_year = in->wYear - 1900;
  t.tm_mon = in->wMonth - 1;
  t.tm_mday = in->wDay;
  t.tm_hour = in->wHour;
  t.tm_min = in->wMinute;
  t.tm_sec = in->wSecond;
  int64_t secs = static_cast<int64_t>(timegm(&t));
  uint64_t v = static_cast<uint64_t>((secs * 1000 + in->wMilliseconds + kUnixTo1601Ms)) * 10000u;
  out->dwLowDateTime = static_cast<DWORD>(v);
  out->dwHighDateTime = static_cast<DWORD>(v >> 32);
  return TRUE;
}
