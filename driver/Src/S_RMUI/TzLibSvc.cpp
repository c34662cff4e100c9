/*
 * Provides mostly independent helpers for custom paper numbers, number parsing, user and label
 * texts, code-page conversion and system version checks. The functions that fill a text buffer
 * trust the caller for the sizes given in the header. The printable user name is the one longer
 * chain: the system name is fetched, filtered through the ANSI code page and replaced when it does
 * not pass. Result codes differ: many functions return 1 for success, but the name filter returns
 * 0 and the system queries use -1 for failure.
 */
#include "TzLibSvc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "TzPD.h"
#include "psmem.h"
#include "platform/codepage.h"
#include "platform/winsysinfo.h"
#include "platform/wintime.h"
#include "platform/wsprintf.h"

// Two separate id ranges of five form one run of slots: 262 to 266 are slots 0 to 4 and 287 to 291
// are 5 to 9. Id 288 gives 288 - 287 + 5 = 6.
WORD tzLib_GetCustomPaperIndex(WORD paperId) {
  if (paperId >= 262 && paperId <= 266) return static_cast<WORD>(paperId - 262);
  if (paperId >= 287 && paperId <= 291) return static_cast<WORD>(paperId - 287 + 5);
  return 0xFFFF;
}

int tzLib_IsCustomPaperId(WORD paperId) { return tzLib_GetCustomPaperIndex(paperId) != 0xFFFF ? 1 : 0; }

// The inverse of tzLib_GetCustomPaperIndex: slot 6 gives 287 + 6 - 5 = 288.
WORD tzLib_GetCustomPaperId(WORD slot) {
  if (slot <= 4) return static_cast<WORD>(262 + slot);
  if (slot <= 9) return static_cast<WORD>(287 + slot - 5);
  return 0xFFFF;
}

int tzLib_IsCustomSizeItem(WORD item) { return item >= 5407 && item <= 5426 ? 1 : 0; }

INT tzLib_TextToInt(const WCHAR* text) {
  if (!text) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = false;
  // At most one sign is taken, so "-12ab" gives -12 and "+-5" gives 0.
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  long long v = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    v = v * 10 + (*text - u'0');
    // The cap lies one above the largest INT so that the smallest one stays reachable: with a
    // minus it becomes -2147483648, without one it is lowered to 2147483647 below. Capping at each
    // digit also keeps the multiplication in range however long the text is.
    if (v > 0x80000000LL) v = 0x80000000LL;  // saturate instead of overflowing
  }
  if (negative) v = -v;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  return static_cast<INT>(v);
}

int tzLib_FormatCustomPaperName(int slot, WCHAR* out) {
  if (!out) return 0;
  WCHAR text[1024] = {};  // the unbounded formatter's buffer size
  // Slots count from 0 but names from 1, so slot 0 becomes "Custom Size1".
  wsprintfW(text, u"%s%d", u"Custom Size", slot + 1);
  text[31] = 0;
  // Copies all 32 characters, zero tail included, however short the name is.
  std::memcpy(out, text, 32 * sizeof(WCHAR));
  return 1;
}

int tzLib_LoadCustomPaperName(int slot, WCHAR* out) {
  if (!out) return 0;
  WCHAR base[32] = {};
  HMODULE res = TzPD_GetResourceModule();
  // A missing resource module and a missing or empty string both lead to the built-in base text.
  if (!res || LoadStringW(res, 12, base, 32) <= 0) {
    const std::u16string fallback = u"Custom Size";
    std::memcpy(base, fallback.c_str(), (fallback.size() + 1) * sizeof(WCHAR));
  }
  WCHAR text[1024] = {};
  wsprintfW(text, u"%s%d", static_cast<const WCHAR*>(base), slot + 1);
  text[31] = 0;
  std::memcpy(out, text, 32 * sizeof(WCHAR));
  return 1;
}

int tzLib_GetUserName(WCHAR* buffer, DWORD* size) {
  if (!buffer || !size) return 0;
  // The incoming *size is not read: the buffer must hold 40 characters whatever the caller put
  // there.
  DWORD n = 40;
  // The process's own user only: a machine-wide default names someone else.
  if (!GetUserNameW(buffer, &n)) {
    const std::u16string unknown = u"UnknownUser";
    std::memcpy(buffer, unknown.c_str(), (unknown.size() + 1) * sizeof(WCHAR));
    // Counts the terminator, as GetUserNameW does on success: 12 for the substitute name.
    n = static_cast<DWORD>(unknown.size() + 1);
  }
  *size = n;
  return 1;
}

int tzLib_FilterPrintableName(const WCHAR* name, int limit, WCHAR* out) {
  if (!name || !out || limit < 0) return 1;
  out[0] = 0;
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminator, so 1 means an empty name.
  if (bytes <= 1) return 1;
  std::string ansi(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, name, -1, ansi.data(), bytes, nullptr, &usedDefault) != bytes || usedDefault)
    return 1;  // a character the code page lacks is not printable as it stands
  ansi.resize(static_cast<size_t>(bytes - 1));
  bool onlySpaces = true;
  for (size_t i = 0; i < ansi.size();) {
    const BYTE b = static_cast<BYTE>(ansi[i]);
    const BYTE next = i + 1 < ansi.size() ? static_cast<BYTE>(ansi[i + 1]) : 0;
    // A lead byte and its trail byte are judged and skipped together, so the trail byte is not
    // tested as a character of its own. The pair 0x81 0x40 counts as a space, like 0x20 below, and
    // a name made only of these is invalid.
    if (IsDBCSLeadByte(b) && b >= 0x81 && b <= 0xFC && next >= 0x40 && next <= 0xFC) {
      if (!(b == 0x81 && next == 0x40)) onlySpaces = false;
      i += 2;
    } else if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) {
      if (b != 0x20) onlySpaces = false;
      i += 1;
    } else {
      return 1;
    }
  }
  if (onlySpaces) return 1;
  // The limit counts code-page bytes, not characters: three double-byte characters need a limit of
  // 6.
  if (static_cast<int>(ansi.size()) > limit) return 2;
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, out, limit + 1);
  return n > 0 ? 0 : 1;
}

int tzLib_GetPrintableUserName(int limit, WCHAR* out) {
  if (!out || limit < 0) return 0;
  WCHAR user[40] = {};
  DWORD size = 40;
  tzLib_GetUserName(user, &size);
  user[39] = 0;
  std::u16string kept(static_cast<size_t>(limit) + 1, u'\0');
  const int status = tzLib_FilterPrintableName(user, limit, kept.data());
  // An invalid name is replaced, but one that is too long becomes empty. The cut below applies to
  // the substitute too: a limit of 5 leaves "Unkno".
  const std::u16string result = status == 1 ? u"UnknownUser" : status == 2 ? u"" : std::u16string(kept.c_str());
  const size_t n = std::min(result.size(), static_cast<size_t>(limit));
  std::memcpy(out, result.c_str(), n * sizeof(WCHAR));
  out[n] = 0;
  return 1;
}

// The parts have a fixed order, whatever the flags: label, user, then date and time in
// parentheses. Flags 15 with label "Doc" and user "ann" give "Doc ann(yy/mm/dd hh:mm)".
int tzLib_BuildLabelText(int flags, const WCHAR* label, const WCHAR* user, WCHAR* out) {
  if (!out) return 0;
  std::u16string text;
  if (flags & 1) {
    if (label) text += label;
    // The space depends on flag 8 and not on the user text, so it is added for a null user as
    // well.
    if (label && *label && (flags & 8)) text += u' ';
  }
  if ((flags & 8) && user) text += user;
  if (flags & 6) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    WCHAR date[1024] = {}, time[1024] = {};
    wsprintfW(date, u"%02d/%02d/%02d", now.wYear % 100, now.wMonth, now.wDay);
    wsprintfW(time, u"%02d:%02d", now.wHour, now.wMinute);
    text += u'(';
    if (flags & 2) {
      text += date;
      if (flags & 4) text += u' ';
    }
    if (flags & 4) text += time;
    text += u')';
  }
  // The cut works on the finished text and can take off the closing parenthesis; 64 characters and
  // the terminator fill the 65 of out.
  if (text.size() > 64) text.resize(64);
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return 1;
}

// Zero and code pages the system does not know are replaced by the number of the active ANSI code
// page.
UINT WMStr_GetCodePage(UINT codePage) {
  CPINFO info{};
  if (codePage != 0 && GetCPInfo(codePage, &info)) return codePage;
  return GetACP();
}

WCHAR* WMStr_ToWide(UINT codePage, const char* text, int* count) {
  if (!text) return nullptr;
  const UINT cp = codePage == 0 ? CP_ACP : codePage;
  // Length -1 makes the conversion include the terminator, so the reported count does too: "abc"
  // gives 4.
  const int n = MultiByteToWideChar(cp, 0, text, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  WCHAR* out = static_cast<WCHAR*>(psmem_memalloc((static_cast<size_t>(n) + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!out) return nullptr;
  const int got = MultiByteToWideChar(cp, 0, text, -1, out, n);
  if (got <= 0) {
    psmem_memfree(out, __FILE__, __LINE__);
    return nullptr;
  }
  if (count) *count = got;
  return out;
}

int tzLib_GetOsKind(WORD* kind) {
  if (!kind) return -1;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return -1;
  const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
  if (info.dwPlatformId == 1)
    *kind = major < 4 ? 256 : (major == 4 && minor == 0) ? 257 : 258;
  else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
    *kind = major < 4 ? 512 : major == 4 ? 513 : 514;
  else
    *kind = 0;
  return 1;
}

int tzLib_GetOsLevel(WORD* level) {
  WORD kind = 0;
  if (!level || tzLib_GetOsKind(&kind) != 1) return -1;
  // For these older kinds *level is left unwritten; the rest, an unknown platform's 0 included,
  // get 512.
  if (kind == 256 || kind == 257 || kind == 512 || kind == 513) return 0;
  *level = 512;
  return 1;
}

BOOL tzLib_IsOsAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  // The major version is compared first and the minor one matters only when the majors are equal,
  // so a 10.0 system passes a test for 6.1.
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask);
}

BOOL IsOsVersion6OrLater() {
  // Evaluated at the first call only; the version cannot change while the process runs.
  static const BOOL cached = tzLib_IsOsAtLeast(6, 0);
  return cached;
}
