// The job output context: the one way the job's bytes leave the driver
// (a 2048-byte buffer in front of the spooler, an optional mirror file) and
// the directory of pages recorded in the job's spool file.
#pragma once
#include "BandChain.h"
#include "JobGeometry.h"
#include "JobOut.h"
#include "UsedColors.h"
#include "tiffpageinfo.h"
#include "platform/winmodule.h"
#include "varArray.h"

constexpr DWORD JOBDATA_BUFFER_BYTES = 2048;

// Channel states.
constexpr WORD JOBDATA_CLOSED = 0;
constexpr WORD JOBDATA_SPOOLER = 1;
constexpr WORD JOBDATA_RECORDING = 2;
constexpr WORD JOBDATA_MIRROR_ONLY = 3;
constexpr WORD JOBDATA_SPOOLER_AND_MIRROR = 4;

// One recorded page.
struct PAGEENTRY {
  BYTE pageRecord[40];
  LONG value;
  USEDCOLORS colours;
  LONG pageColourState;
};
static_assert(sizeof(PAGEENTRY) == 124, "page entry is 124 bytes");

// The direct-fax options of the job, read at job open.
struct JOBFAXOPTIONS {
  LONG noPages;     // item 381: the job carries no drawn pages
  LONG headers;     // item 376
  LONG headerKind;  // 2 a job header (item 377 set), 1 the cover file, 0 none
  WORD destCount;   // item 380
  LONG multiDest;   // one output per destination
  PAGEGEOM sheet;   // the sheet of a job with several destinations
};

struct JOBDATA {
  WORD state;
  HANDLE printer;
  WORD firstPage;
  WORD pageCount;
  VARARRAY entries;
  DWORD buffered;
  BYTE buffer[JOBDATA_BUFFER_BYTES];
  SPOOLFILE spool;
  HMODULE owner;
  HANDLE mirror;
  VARARRAY offsets;
  BANDCHAIN chain;
  // Working fields of the banding and drawing layers.
  LONG blitState;
  void* band;
  void* planeBuffers[2];
  BYTE scratch[32];
  TIFFPAGEINFO pageInfo;  // filled by the banding layer, read by the TIFF libraries
  HMODULE monoLibrary;
  void* monoConvert;
  char pjlPath[260];
  char prdPath[260];
  JOBFAXOPTIONS fax;
};

JOBDATA* JobData_Create(HMODULE owner);
int JobData_Reset(JOBDATA* jd);
int JobData_Free(JOBDATA* jd);
int JobData_OpenOwn(JOBDATA* jd, HANDLE printer);
int JobData_Write(JOBDATA* jd, DWORD length, const void* data);
int JobData_Flush(JOBDATA* jd);
int JobData_SetState(JOBDATA* jd, WORD state);
int JobData_CloseOwn(JOBDATA* jd);
int JobData_OpenMirror(JOBDATA* jd, const WCHAR* path);
int JobData_LeaveMirror(JOBDATA* jd);
int JobData_Discard(JOBDATA* jd, DWORD length, const void* data);
int JobData_BeginDirectory(JOBDATA* jd, WORD firstPage, WORD capacity);
int JobData_BeginPage(JOBDATA* jd, WORD page);
int JobData_EndPage(JOBDATA* jd);
int JobData_EndDirectory(JOBDATA* jd);
int JobData_ReadEntry(JOBDATA* jd, WORD page, DWORD size, void* entry);
int JobData_WriteEntry(JOBDATA* jd, WORD page, DWORD size, const void* entry);
// Keeps a copy of the job as folder/name.qfd through the mirror file. The
// folder must be absolute without "..", the name a plain name; the file is
// never opened through a link nor over a non-regular file. When the folder
// cannot be made or is refused the user chooses: OK (0) goes on without the
// copy, Cancel (-1) stops the job end.
int JobData_StoreInFolder(JOBDATA* jd, const WCHAR* folder, const WCHAR* name);
int JobData_OpenRawJob(JOBDATA* jd, HANDLE printer, const WCHAR* docName);
int JobData_CloseRawJob(JOBDATA* jd);

// The record chain of the recorded page being written and read back.
// Writing flushes first, so a record follows the page data before it.
int JobData_WriteBandRecord(JOBDATA* jd, SHORT type, WORD length, const void* data);
// Starts reading a recorded page back from its first byte.
int JobData_ReplayPage(JOBDATA* jd, WORD pageNumber);
// Page data up to the next record: the bytes read, 0 at a record.
int JobData_ReadBandData(JOBDATA* jd, DWORD n, void* buffer);
// 0 with the next header, BANDCHAIN_PAGE_DONE at the page's end, -1.
int JobData_ReadBandHeader(JOBDATA* jd, BANDRECORDHEADER* header);
// A record's own data after its header.
int JobData_ReadBandRecordData(JOBDATA* jd, DWORD n, void* buffer);
int JobData_EndReplay(JOBDATA* jd);
