// Code-page conversion with the Windows calls' rules, over iconv. The ANSI
// and OEM code pages are settings: section "CodePage", keys "ANSI" and "OEM"
// of "config/platform.ini" under the root folder; 932 when unset or unknown.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

constexpr UINT MAX_LEADBYTES = 12;
constexpr UINT MAX_DEFAULTCHAR = 2;

struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];  // pairs of first, last; ends with 0, 0
};
static_assert(sizeof(CPINFO) == 20, "CPINFO is 20 bytes");

UINT GetACP();
UINT GetOEMCP();
BOOL GetCPInfo(UINT codePage, CPINFO* info);
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);

// Counts of -1 take the terminated string with its terminator. A zero output
// size asks for the size needed. Bytes that are no character of the code page
// become '?' (U+FFFD for UTF-8) unless MB_ERR_INVALID_CHARS makes them fail
// with ERROR_NO_UNICODE_TRANSLATION. Too small an output: 0 with
// ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR in, int inBytes, WCHAR* out,
                        int outChars);
// Characters the code page lacks become the default character ('?' unless
// given) and set *usedDefault; no best-fit look-alikes. For UTF-8 the last
// two arguments must be null.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* in, int inChars, char* out,
                        int outBytes, LPCSTR defaultChar, BOOL* usedDefault);

namespace pel {

// Whole-string forms of the two calls (no flags); false for an unknown code page.
bool multibyte_to_wide(UINT codePage, std::string_view in, std::u16string& out);
bool wide_to_multibyte(UINT codePage, std::u16string_view in, std::string& out,
                       bool* usedDefault = nullptr);

}  // namespace pel
