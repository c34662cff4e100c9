// How a PJL line is formed and where it goes: 8-bit text in the system ANSI
// code page, LF only, formatted into a line buffer of a fixed size.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"
#include "platform/wsprintf.h"

struct PDEV;

// Writes a line as it stands to the job header's destination.
int PjlLine_Write(PDEV* pdev, const char* line);

// Removes '"', bytes below 0x20 and 0x7F from a value that goes between
// quotes, so that it can neither end its line nor start a command.
void PjlLine_CleanQuoted(WCHAR* text);
void PjlLine_CleanQuoted(char* text);

// Converts wide text to ANSI into `bytes` bytes with the terminator, cut at
// a character boundary when it does not fit; 1 on success, 0 otherwise
// (out is then empty).
int PjlLine_ToAnsi(const WCHAR* text, char* out, int bytes);

// Outside text as it goes between quotes: cleaned as above (a character the
// code page turns into such a byte goes too), in ANSI, cut at a character
// boundary to fit `bytes` bytes with the terminator.
std::string PjlLine_QuotedValue(const WCHAR* text, int bytes);

// prefix, the value as above and suffix, within `bytes` bytes with the
// terminator: the value is cut, never the closing quote and line feed.
std::string PjlLine_Quoted(int bytes, const char* prefix, const WCHAR* value, const char* suffix);

// A user name as a line carries it: cleaned as above, or "UnknownUser"
// when its ANSI form is longer than `limitBytes` (a cut name would name
// someone else).
std::u16string PjlLine_UserName(const WCHAR* name, size_t limitBytes);
// The job owner's name from the source the settings choose, as above
// within 31 bytes.
std::u16string PjlLine_OwnerName(PDEV* pdev);

// Bytes of the ANSI character at text[pos]: a lead byte with its trail
// bytes (double-byte and UTF-8 code pages), anything else one byte.
size_t PjlLine_CharBytes(UINT codePage, std::string_view text, size_t pos);

// Clears memory that held a secret so that it does not linger.
void PjlLine_Wipe(void* data, size_t bytes);
void PjlLine_Wipe(std::string& text);

// Limits a formatted line to `bytes` bytes with the terminator: the text
// before its last `tailBytes` bytes is cut at a character boundary, so the
// line keeps its closing quote and line feed.
std::string PjlLine_Fit(const std::string& line, size_t tailBytes, int bytes);

// The line a template makes, limited as above; empty when the template
// does not match its arguments.
std::string PjlLine_FormatWide(int bytes, LPCWSTR format, pel::FormatArgs args);
std::string PjlLine_FormatNarrow(int bytes, const char* format, pel::FormatArgs args);

// Formats and writes one line; 1 when a line was written.
template <typename... A>
int PjlLine_WriteWide(PDEV* pdev, int bytes, LPCWSTR format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  const std::string line = PjlLine_FormatWide(bytes, format, pel::FormatArgs{items, sizeof...(A)});
  if (line.empty()) return 0;
  PjlLine_Write(pdev, line.c_str());
  return 1;
}

template <typename... A>
int PjlLine_WriteNarrow(PDEV* pdev, int bytes, const char* format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  const std::string line = PjlLine_FormatNarrow(bytes, format, pel::FormatArgs{items, sizeof...(A)});
  if (line.empty()) return 0;
  PjlLine_Write(pdev, line.c_str());
  return 1;
}
