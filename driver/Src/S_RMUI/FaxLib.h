// Direct-fax cover sheet layout: the destination entry of the direct-fax
// block, the job's cover-sheet settings and fixed layout tables give up to
// 40 positioned texts.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

constexpr DWORD FAXBLOCK_HEADER_BYTES = 1442;
constexpr DWORD FAXBLOCK_ENTRY_BYTES = 742;
// An entry followed by the header's subject (at 742) and body (at 824).
constexpr DWORD FAXDEST_SUBJECT = 742;
constexpr DWORD FAXDEST_BODY = 824;
constexpr DWORD FAXDEST_BYTES = FAXDEST_BODY + (FAXBLOCK_HEADER_BYTES - 100);
constexpr int COVER_MAX_ENTRIES = 40;

// Built by the job output from the job extension.
struct CoverSheetSettings {
  WORD layoutVariant;  // item 1804: 0 variant 0, else variant 1
  WCHAR title[6];      // item 1805
  WORD detailsOff;     // 1 suppresses the destination's details
  WCHAR destination[30];  // item 1806
  WORD phrase1;        // item 1807
  WORD phrase2;        // item 1808
  WORD dialPrefix;     // item 1809: 1 puts the dial prefix before the number
  WCHAR senderName[42];
  WCHAR senderAddress[210];
  WCHAR senderNumber1[32];
  WCHAR senderNumber2[32];
};

struct CoverDialPrefixes {
  const WCHAR* prefix1;
  const WCHAR* prefix2;
};

// One positioned text; 0.1 mm and 0.1 pt.
struct COVERTEXTENTRY {
  SHORT x;
  SHORT y;
  SHORT size;
  SHORT font;
  WCHAR text[129];
};
static_assert(sizeof(COVERTEXTENTRY) == 266, "text entry is 266 bytes");
static_assert(sizeof(COVERTEXTENTRY) * COVER_MAX_ENTRIES == 10640, "entry list is 10640 bytes");

// One layout row (22 bytes); a table ends with kind 11.
struct COVERLAYOUTROW {
  WORD kind;
  WORD stringId;
  WORD font;
  WORD rightAligned;
  WORD baselineMode;  // 2: y is the top of the text
  WORD size;
  WORD x;
  WORD y;
  WORD bytesPerLine;
  WORD maxLines;
  WORD pitch;
};
static_assert(sizeof(COVERLAYOUTROW) == 22, "layout row is 22 bytes");

// The block's size is checked: 0 for a null or short block or an index
// past its destinations. record holds FAXDEST_BYTES.
int FaxLib_ComposeDestination(const BYTE* block, DWORD blockSize, WORD index, BYTE* record);
// entries: a new list of 40 (free with FaxLib_Free).
int FaxLib_BuildCoverEntries(const BYTE* record, const CoverSheetSettings* settings,
                             const CoverDialPrefixes* prefixes, COVERTEXTENTRY** entries, int* count);
void FaxLib_Free(void* block);
// The two header texts and entry `index` into a destination record; the
// caller has checked the block's size.
void FaxLib_CopyHeader(const BYTE* block, BYTE* record);
void FaxLib_CopyEntry(const BYTE* block, WORD index, BYTE* record);

// Wraps a text to lines of at most width OEM bytes, at most maxLines lines.
int FaxLib_WrapText(const WCHAR* text, int width, int maxLines, COVERTEXTENTRY* lines, int* count);
int FaxLib_AddLine(const char* oem, int bytes, COVERTEXTENTRY* line);
int FaxLib_PlaceText(const COVERLAYOUTROW* row, const WCHAR* text, COVERTEXTENTRY* entries, int* count);

// New strings (FaxLib_Free); bytes excludes the terminator.
WCHAR* FaxLib_OemToWide(const char* text, int bytes);
char* FaxLib_WideToOem(const WCHAR* text, int* bytes);
