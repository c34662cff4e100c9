// The driver's own escapes between pelui and the rendering module: codes and
// the records they carry.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

constexpr ULONG ESC_GET_SHEET_LAYOUT = 0x5001;
constexpr ULONG ESC_GET_JOB_INFO = 0x5006;
constexpr ULONG ESC_SET_PAPER_MARGINS = 0x5010;

// Output of ESC_GET_SHEET_LAYOUT; the floats hold whole pixel counts.
struct SHEETLAYOUTINFO {
  LONG sheetEnds;
  LONG pageAnnotation;
  LONG labelValue;
  float areaLeft;
  float areaTop;
  float areaRight;
  float areaBottom;
  float sheetLeft;
  float sheetTop;
  float sheetWidth;
  float sheetHeight;
};
static_assert(sizeof(SHEETLAYOUTINFO) == 44, "SHEETLAYOUTINFO is 44 bytes");

// Texts UTF-16, zero-terminated.
#pragma pack(push, 2)
struct JOBINFO {
  LONG labelValue;
  SHORT slots[6];  // label positions; -1 not printed
  WCHAR userName[64];
  WCHAR userAndComputer[32];
  WCHAR text[261];
  WORD sheetNumber;
  WCHAR date[11];
  WCHAR time[6];
  WORD reserved;
};
#pragma pack(pop)
static_assert(sizeof(JOBINFO) == 768, "JOBINFO is 768 bytes");
static_assert(offsetof(JOBINFO, text) == 208 && offsetof(JOBINFO, sheetNumber) == 730 &&
                  offsetof(JOBINFO, date) == 732 && offsetof(JOBINFO, time) == 754,
              "JOBINFO offsets");

// Margins in 0.1 mm.
struct PAPERMARGININFO {
  WORD paperId;
  SHORT left;
  SHORT right;
  SHORT top;
  SHORT bottom;
};
static_assert(sizeof(PAPERMARGININFO) == 10, "PAPERMARGININFO is 10 bytes");
