// Typed records linked through a page's data in the spool file, so that a
// replay returns the page data and stops at each record.
#pragma once
#include "JobOut.h"

// In the spool file before each record's data; machine byte order.
struct BANDRECORDHEADER {
  SHORT type;
  WORD length;
  DWORD distance;  // to the next header of the page; 0 for the last
};
static_assert(sizeof(BANDRECORDHEADER) == 8, "band record header is 8 bytes");

// Where one recorded page lies in the spool file.
struct PAGEOFFSETRECORD {
  DWORD start;
  DWORD end;
  LONG chain;  // offset of the page's first record header; -1 for none
};
static_assert(sizeof(PAGEOFFSETRECORD) == 12, "page offset record is 12 bytes");

constexpr LONG BANDCHAIN_IDLE = 0;
constexpr LONG BANDCHAIN_READING = 1;
constexpr LONG BANDCHAIN_WRITING = 2;
constexpr int BANDCHAIN_PAGE_DONE = 3;

struct BANDCHAIN {
  LONG state;
  LONG firstHeader;
  LONG lastHeader;
  LONG nextHeader;
  LONG limit;
  LONG readPos;
};

int BandChain_Init(BANDCHAIN* chain, SPOOLFILE* file);
int BandChain_BeginWrite(BANDCHAIN* chain, SPOOLFILE* file);
int BandChain_WriteRecord(BANDCHAIN* chain, SPOOLFILE* file, SHORT type, WORD length, const void* data);
int BandChain_EndWrite(BANDCHAIN* chain, SPOOLFILE* file);
int BandChain_BeginRead(BANDCHAIN* chain, SPOOLFILE* file, const PAGEOFFSETRECORD* offsets);
int BandChain_ReadData(BANDCHAIN* chain, SPOOLFILE* file, DWORD n, void* buffer);
int BandChain_ReadHeader(BANDCHAIN* chain, SPOOLFILE* file, BANDRECORDHEADER* header);
int BandChain_ReadRaw(BANDCHAIN* chain, SPOOLFILE* file, DWORD n, void* buffer);
int BandChain_EndRead(BANDCHAIN* chain, SPOOLFILE* file);
