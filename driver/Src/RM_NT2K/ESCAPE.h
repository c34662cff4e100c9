// The driver's own escapes between pelui and the rendering module: codes and
// the records they carry.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

constexpr ULONG QUERYESCSUPPORT = 8;
constexpr ULONG SETCOPYCOUNT = 17;
constexpr ULONG GETTECHNOLOGY = 20;

constexpr ULONG ESC_PASSTHRU_CONTROL = 0x1071;
constexpr ULONG ESC_PASSTHRU_IMAGE = 0x1072;
constexpr ULONG ESC_PASSTHRU_COLOUR = 0x1073;
constexpr ULONG ESC_PASSTHRU_LAYOUT = 0x1074;

constexpr ULONG ESC_GET_SHEET_LAYOUT = 0x5001;
constexpr ULONG ESC_GET_JOB_SETTINGS = 0x5002;
constexpr ULONG ESC_ANNOTATION_MODE = 0x5003;
constexpr ULONG ESC_SET_STAMP_OFFSET = 0x5004;
constexpr ULONG ESC_SET_JOB_SETTINGS = 0x5005;
constexpr ULONG ESC_GET_JOB_INFO = 0x5006;
constexpr ULONG ESC_SET_JOB_INFO = 0x5007;
constexpr ULONG ESC_LABEL_MODE = 0x5008;
constexpr ULONG ESC_GET_FAX_MODE = 0x5009;
constexpr ULONG ESC_GET_SHEET_COUNT = 0x500A;
constexpr ULONG ESC_SET_PRINTER_DATA = 0x500B;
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

// The pieces of the job information escape 0x5007 hands over, each
// allocated zeroed when first stored and kept for the job.
struct JOBINFOSTORE {
  WCHAR* userName;         // 128 bytes
  WCHAR* userAndComputer;  // 64 bytes
  WCHAR* text;             // 522 bytes
  WCHAR* date;             // 22 bytes
  WCHAR* time;             // 12 bytes
};

struct PDEV;
// Frees the stored job information (job end, record end).
void Escape_FreeJobInfo(PDEV* pdev);
