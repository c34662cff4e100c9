// Device-font records of the data file: the record parser, code widths and
// the choice of the device font that stands in for a requested font.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"

// Fixed part of a device-font record (every field offset below lies in it).
constexpr DWORD DEVFONT_FIXED_BYTES = 85;
// Texts and tables are addressed from the data start + 6.
constexpr DWORD DEVFONT_BASE = 6;
constexpr WORD DEVFONT_NO_WIDTH = 0xFFFF;
// Code-map header: 32-bit value, then count and offset (from the map) of the
// pair table, the 6-byte ranges and the 8-byte ranges, 16 bits each.
constexpr DWORD DEVFONT_CODEMAP_HEADER = 16;

// What the parser reads of one record. Tables point into the record, which
// must outlive the state; every table was checked to lie inside the record.
struct DEVFONTSTATE {
  char faceName[33];
  char familyName[33];
  LONG fontNumber;  // -1 when absent or not hexadecimal
  SHORT aspectY, aspectX, ascent, descentRef, lineRef;
  BYTE italic, underline, strikeout, charSet, pitchAndFamily;
  WORD weight;
  SHORT averageWidth, maximumWidth;
  BYTE firstChar, lastChar, defaultChar, breakChar;
  BOOL hasMetrics;
  WORD groups[3][8];  // the metric block's three 16-byte groups
  DWORD metricValue;
  const BYTE* widths;  // (last - first + 1) 16-bit widths, or null
  const BYTE* kerning;  // kerningCount 4-byte entries, or null
  WORD kerningCount;
  BOOL hasCodeMap;
  const BYTE* pairs;
  WORD pairCount;
  const BYTE* ranges6;
  WORD range6Count;
  const BYTE* ranges8;
  WORD range8Count;
  const BYTE* codeMap;
  const BYTE* recordEnd;  // null when the size was not given
};

// Name entry of one device-font record.
struct DEVFONTNAME {
  WCHAR faceName[33];
  BYTE pitchAndFamily;
  BYTE charSet;
  WORD weight;
  BYTE italic;
};

// What is asked for: the requested font's face and family name, character
// set, pitch and family, weight and italic (requested or simulated).
struct DEVFONTREQUEST {
  const WCHAR* faceName;
  const WCHAR* familyName;
  BYTE charSet;
  BYTE pitchAndFamily;
  WORD weight;
  BOOL italic;
};

// Results of the choice; both of the first two set the index.
constexpr int DEVFONT_CHOSEN = 2;     // decided by the substitution table
constexpr int DEVFONT_UNDECIDED = 1;  // the substitution table decided nothing
constexpr int DEVFONT_NO_MEMORY = 3;
constexpr int DEVFONT_NO_METRICS = 4;
constexpr int DEVFONT_BAD_ARGUMENTS = 5;

// 0, or -1 for a null argument or a record shorter than its fixed part.
// size 0 trusts the record; every caller of the driver passes the size.
int DevFont_ParseRecord(const BYTE* record, void* state, DWORD size);
WORD DevFont_CodeWidth(const void* state, WORD code);

// Name groups: mode 0 (7 groups) or 1 (15 groups), chosen at job start.
void DevFont_SetNameGroupMode(int mode);
int DevFont_GetNameGroupMode();
// 1-based number of the group of the whole list holding name, 0 for none;
// in mode 0 only the groups of that mode count.
int DevFont_FindNameGroup(int mode, const WCHAR* name);
bool DevFont_InNameGroup(int group, const WCHAR* name);

// The scoring: substitute is the requested face's substitute or null.
int DevFont_Choose(const WCHAR* substitute, const DEVFONTREQUEST* request, const DEVFONTNAME* entries, ULONG count,
                   ULONG* index);
// substitutions: multi-string of (face, substitute) pairs, or null.
int DevFont_Select(const void* substitutions, FONTOBJ* font, const WCHAR* faceName, HANDLE printer,
                   const void* entries, ULONG count, ULONG* index);
