// Device capabilities: answers to the printing system's capability queries
// from the model's data file, the prepared settings and fixed values.
#pragma once
#include "CdddFInf.h"

// Input flags: bit 0 the data file is open; bits 1 and 2 the settings block
// and the printer data are prepared.
constexpr DWORD DCAP_DATAFILE = 0x1;
constexpr DWORD DCAP_SETTINGS = 0x6;

struct DCAPPAPER {
  WORD number;
  WCHAR name[64];
  LONG width;
  LONG length;
  // The largest size the paper takes: its range's end for a paper of a
  // size the user gives (a custom paper, a roll), else its own size.
  LONG maxWidth;
  LONG maxLength;
};
struct DCAPBIN {
  WORD value;
  WCHAR name[24];
};
struct DCAPCHOICE {
  WCHAR* name;
  WORD value;
};

// -1 for a query without handler or without the inputs it needs.
LONG DCap_Query(HANDLE printer, WORD query, void* output, DWORD flags, void* settings, void* printerData,
                CDDDFINFO* data);
LONG DCap_BuildPaperList(HANDLE printer, void* settings, void* printerData, CDDDFINFO* data, DCAPPAPER* entries);
int DCap_BuildBinList(HANDLE printer, CDDDFINFO* data, void* settings, void* printerData, WORD* count,
                      DCAPBIN* entries);
// entries: count new names (free with DCap_FreeChoices).
int DCap_ListItemChoices(CDDDFINFO* data, WORD item, WORD* count, DCAPCHOICE** entries);
void DCap_FreeChoices(DCAPCHOICE* entries, WORD count);
LONG DCap_ListResolutions(CDDDFINFO* data, LONG* entries);
