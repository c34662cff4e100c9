/*
 * Tests the clock, system information, global memory, critical section and message box calls
 * against known answers. Where an answer would depend on the machine, a test fixes it through an
 * environment variable held by an EnvVar, which must outlive the calls that read it. The user and
 * computer names cannot be fixed that way, so they are compared with what POSIX reports. Several
 * tests call a function first with a buffer that is too small and then with a large one, because
 * the meaning of the returned size differs between the two.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/winerror.h"
#include "platform/winmem.h"
#include "platform/winmsgbox.h"
#include "platform/winsync.h"
#include "platform/winsysinfo.h"
#include "platform/wintime.h"
#include "temp_dir.h"

namespace {

// Sets an environment variable for one test and puts it back.
struct EnvVar {
  std::string name, saved;
  // Tells a variable that was unset from one that was set but empty, so the destructor can restore
  // either state.
  bool had;
  EnvVar(const char* n, const std::string& value) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    // The old value is copied before setenv runs, since that call may invalidate the pointer
    // getenv gave.
    if (v) saved = v;
    ::setenv(n, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had)
      ::setenv(name.c_str(), saved.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

// Keeps the low byte of each character, which is enough for the ASCII text compared here, and
// stops at the terminator.
std::string narrow(const WCHAR* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);
  return out;
}

TEST(WinTime, FakeTimeFixesEveryCallAndSleepAdvancesIt) {
  // Weekdays count from Sunday as 0, so Wednesday 4 March 2026 is 3 and Friday 2 January 1970 is
  // 5. The third text is a plain count of seconds since 1970: 86400 is exactly one day.
  struct Case {
    const char* text;
    WORD year, month, day, hour, minute, second, weekday;
  } cases[] = {
      {"2026-03-04 05:06:07", 2026, 3, 4, 5, 6, 7, 3},
      {"2026-03-04T23:59:59", 2026, 3, 4, 23, 59, 59, 3},
      {"86400", 1970, 1, 2, 0, 0, 0, 5},
  };
  // With the zone set to UTC, local time must show the same hour as system time.
  EnvVar tz("TZ", "UTC");
  for (const Case& c : cases) {
    // Made anew in each round, so the ten minutes slept in one case do not carry into the expected
    // times of the next.
    EnvVar fake("PEL_FAKE_TIME", c.text);
    SYSTEMTIME t;
    GetSystemTime(&t);
    EXPECT_EQ(t.wYear, c.year) << c.text;
    EXPECT_EQ(t.wMonth, c.month) << c.text;
    EXPECT_EQ(t.wDay, c.day) << c.text;
    EXPECT_EQ(t.wHour, c.hour) << c.text;
    EXPECT_EQ(t.wMinute, c.minute) << c.text;
    EXPECT_EQ(t.wSecond, c.second) << c.text;
    EXPECT_EQ(t.wDayOfWeek, c.weekday) << c.text;
    EXPECT_EQ(t.wMilliseconds, 0);
    SYSTEMTIME local;
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, c.hour);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.year);
    EXPECT_EQ(back.wSecond, c.second);
    DWORD tick = GetTickCount();
    // Ten minutes pass at once: a real sleep would stall the test run.
    Sleep(600000);
    // The subtraction is unsigned, so it stays right even if the tick counter wraps round between
    // the two readings.
    EXPECT_EQ(GetTickCount() - tick, 600000u);
    GetSystemTime(&t);
    // Adding 60 before the remainder handles the step into the next hour: from 23:59 the minute
    // becomes 9, and (9 + 60 - 59) % 60 is 10.
    EXPECT_EQ((t.wMinute + 60 - c.minute) % 60, 10) << c.text;
  }
}

TEST(WinTime, FileTimeConversionsRoundTrip) {
  // SYSTEMTIME places the weekday between month and day, so the 4 is Thursday and the 29 is the
  // day.
  SYSTEMTIME s{2024, 2, 4, 29, 13, 14, 15, 999};
  FILETIME f;
  ASSERT_TRUE(SystemTimeToFileTime(&s, &f));
  // 2024-02-29 13:14:15.999 UTC in 100 ns steps since 1601.
  uint64_t v = (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  // The first number is the date in milliseconds since 1970 and the second the milliseconds from
  // 1601 to 1970; times 10000 gives 100 ns steps.
  EXPECT_EQ(v, (1709212455999ull + 11644473600000ull) * 10000ull);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
  EXPECT_EQ(back.wDayOfWeek, 4);
  EXPECT_EQ(back.wMilliseconds, 999);
  // A month outside 1 to 12 must be refused, not carried over into the next year.
  s.wMonth = 13;
  EXPECT_FALSE(SystemTimeToFileTime(&s, &f));
}

TEST(WinSysInfo, UserAndComputerNames) {
  passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  std::string login = pw->pw_name;
  WCHAR buf[300];
  // Room for one character and the terminator, too little for a login name of two characters or
  // more.
  DWORD size = 2;
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // GetUserNameW counts the terminator on failure and on success alike: a login of "root" gives 5
  // both times.
  EXPECT_EQ(size, login.size() + 1);
  size = 300;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(narrow(buf), login);
  EXPECT_EQ(size, login.size() + 1);

  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  // The expected computer name is the host name up to its first dot, cut to the 15 characters a
  // Windows computer name may have.
  std::string first = std::string(host).substr(0, std::string(host).find('.')).substr(0, 15);
  size = 300;
  ASSERT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(narrow(buf), first);
  // Unlike the user name, this length leaves out the terminator on success and includes it on
  // failure: "alpha" gives 5 here and 6 below.
  EXPECT_EQ(size, first.size());
  size = 1;
  EXPECT_FALSE(GetComputerNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, first.size() + 1);
}

TEST(WinSysInfo, VersionIsNt10AndConditionsCompareLikeWindows) {
  OSVERSIONINFOEXW v{};
  // The size field tells the call which of the two structures it was given, so it must be set
  // before the cast pointer is passed.
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)));
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.wProductType, VER_NT_WORKSTATION);
  OSVERSIONINFOW bad{};
  // 100 is the size of neither version structure, so the call must refuse it.
  bad.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&bad));

  // The condition reads as "system compared with wanted", with the system at 10.0. The minor
  // number matters only when the majors are equal: 10.1 fails because 0 is below 1, while 6.3 with
  // VER_GREATER holds because 10 is above 6, although 0 is below 3.
  struct Case {
    DWORD major, minor;
    BYTE condition;
    bool met;
  } cases[] = {
      {6, 1, VER_GREATER_EQUAL, true}, {10, 0, VER_GREATER_EQUAL, true}, {10, 1, VER_GREATER_EQUAL, false},
      {11, 0, VER_GREATER_EQUAL, false}, {10, 0, VER_EQUAL, true},      {6, 3, VER_LESS, false},
      {6, 3, VER_GREATER, true},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = c.major;
    want.dwMinorVersion = c.minor;
    // Each call adds the condition for one field to the mask it receives, so the second must start
    // from the result of the first.
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, c.condition);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, c.condition);
    EXPECT_EQ(VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE, c.met)
        << c.major << "." << c.minor << " cond " << int(c.condition);
    if (!c.met) {
      EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);
    }
  }
}

TEST(WinSysInfo, WindowsAndSystemFoldersAreTheRoot) {
  EnvVar root("PEL_ROOT", "/srv/pel root/");
  WCHAR buf[MAX_COMPUTERNAME_LENGTH * 4];
  for (auto call : {GetWindowsDirectoryW, GetSystemDirectoryW}) {
    // A buffer that is too small returns the size needed with the terminator, 14; success returns
    // the length without it, 13. The slash at the end of PEL_ROOT is dropped from the answer.
    EXPECT_EQ(call(buf, 5), 14u);
    ASSERT_EQ(call(buf, sizeof buf / sizeof buf[0]), 13u);
    EXPECT_EQ(narrow(buf), "/srv/pel root");
  }
}

TEST(WinMem, GlobalBlocksLockSizeAndRefuseStrangers) {
  // GHND asks for zeroed memory, which the loop over all 40 bytes relies on.
  HGLOBAL g = GlobalAlloc(GHND, 40);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 40u);
  auto* p = static_cast<unsigned char*>(GlobalLock(g));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(p[i], 0) << i;
  // The second lock raises the count to 2. The first unlock then returns TRUE because a lock
  // remains, and the second returns FALSE with ERROR_SUCCESS, which means fully unlocked and not
  // failed.
  EXPECT_NE(GlobalLock(g), nullptr);
  EXPECT_TRUE(GlobalUnlock(g));
  EXPECT_FALSE(GlobalUnlock(g));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Growing may move the block, so the returned handle replaces the old one. Byte 99 lies in the
  // added part, which GMEM_ZEROINIT must clear.
  g = GlobalReAlloc(g, 100, GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 100u);
  EXPECT_EQ(static_cast<unsigned char*>(g)[99], 0);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(g), nullptr);
  // Freed or foreign blocks are refused, not freed twice.
  EXPECT_EQ(GlobalFree(g), g);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  int local = 0;
  EXPECT_EQ(GlobalSize(&local), 0u);
}

TEST(WinSync, CriticalSectionSerialisesAndNests) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner may enter again
  // Each successful enter needs its own leave; with only one, the main thread would keep the
  // section and the threads below would wait forever.
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&cs);
        // Reading and writing in separate steps makes an overlap between threads lose counts, so
        // the total of 4 times 10000 holds only if the section keeps them apart.
        long v = counter;
        counter = v + 1;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);
}

TEST(WinMsgBox, AnswersFromTheListOrTheDefaultAndLogsEachBox) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // Sends the log to a fresh folder, so that it holds just the lines of this test.
  EnvVar tmp("TMPDIR", dir.path());
  // Each box takes the next entry, even one it cannot use: "bogus" and "retry" are spent on boxes
  // that fall back to their default button. Case, the ID prefix and spaces around an entry make no
  // difference, and a number is taken as the button's value.
  EnvVar answers("PEL_MSGBOX_ANSWERS", "no, IDCANCEL ,7,bogus,retry");
  struct Case {
    UINT style;
    int expected;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, IDNO},                 // "no"
      {MB_OKCANCEL, IDCANCEL},                            // "IDCANCEL"
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDNO},             // "7"
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},             // "bogus": default button
      {MB_OK, IDOK},                                      // "retry" is not a button: default
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},    // list used up: default
      {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY},          // no fourth button: the first
  };
  int i = 0;
  for (const Case& c : cases) {
    // The digit from i tells the boxes apart in the log, and the line break tests how text of
    // several lines is written.
    std::u16string text = u"line one\nbox " + std::u16string(1, static_cast<char16_t>(u'0' + i++));
    EXPECT_EQ(MessageBoxW(nullptr, text.c_str(), u"Caption", c.style), c.expected) << c.style;
  }
  std::ifstream log(dir.path() + "/pel-" + std::to_string(::getuid()) + "/msgbox.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u);
  // Style 0x24 is MB_YESNO (4) with MB_ICONQUESTION (0x20), and the closing 7 is IDNO. The line
  // break is logged as a backslash and an n, which keeps each box on one line.
  EXPECT_NE(lines[0].find("\t0x00000024\tCaption\tline one\\nbox 0\t7"), std::string::npos) << lines[0];
  EXPECT_NE(lines[6].find("\\nbox 6\t4"), std::string::npos) << lines[6];
}

}  // namespace
