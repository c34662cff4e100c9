// The open driver data file of a printer, with status codes for callers
// that face the user: 0 success, 1 failure, 2 not defined, 3 out of memory.
#pragma once
#include "DAccess.h"

struct CDDDFINFO {
  DFILEREADER* main;
  DFILEREADER* sub;
  BOOL ownsReaders;
};

// What a paper lookup asks for (way 1 number, 2 size, 3 name) and finds.
struct TZPAPERREQUEST {
  WORD number;
  WORD width;
  WORD length;
  const WCHAR* name;
};
struct TZPAPERINFO {
  WORD paperId;
  WORD width;
  WORD length;
  WCHAR* name;
};

CDDDFINFO* CdddFInf_OpenForPrinter(HANDLE printer);
// Opens a data file pair by path (what OpenForPrinter does after the query).
CDDDFINFO* CdddFInf_OpenPath(const WCHAR* path, WORD* status);
int CdddFInf_Close(CDDDFINFO* handle);
CDDDFINFO* CdddFInf_FromReaders(const DFILEREADER* main, const DFILEREADER* sub);
void CdddFInf_Free(CDDDFINFO* handle);

int CdddFInf_GetItemDefault(CDDDFINFO* handle, WORD item, void* valueCell, WORD* type, WORD* status);
void CdddFInf_FreeDefaultValue(void* value, WORD type);
// valueSize: the bytes at value (a text's with its terminator).
int CdddFInf_HasChoice(CDDDFINFO* handle, WORD item, const void* value, size_t valueSize);
WCHAR* CdddFInf_GetModelName(CDDDFINFO* handle, WORD* status);
WCHAR* CdddFInf_GetDefaultChoiceName(CDDDFINFO* handle, WORD item, WORD* status);
int CdddFInf_GetDefaultPaperSize(CDDDFINFO* handle, WORD item, WORD* width, WORD* length, WORD* status);
int CdddFInf_GetPaperSizes(CDDDFINFO* handle, WORD item, const void* value, size_t valueSize, WORD* a1w,
                           WORD* a1l, WORD* a2w, WORD* a2l, WORD* status);
void* CdddFInf_GetChoiceLink(CDDDFINFO* handle, WORD item, const void* value, size_t valueSize, WORD* kind,
                             WORD* status);
int CdddFInf_FindPaper(CDDDFINFO* handle, WORD item, int way, const TZPAPERREQUEST* request, TZPAPERINFO* result,
                       WORD* status);
void CdddFInf_FreePaperInfo(TZPAPERINFO* result);
int CdddFInf_FindRecord(CDDDFINFO* handle, WORD item, BYTE* attribute, WORD* choiceCount, const WCHAR** name,
                        DREC_ITEM** record, WORD* status);
int CdddFInf_ReadRecord(CDDDFINFO* handle, WORD item, WORD n, DREC_CHOICEINFO** record, WORD* status);
int CdddFInf_GetRecordParts(const DREC_CHOICEINFO* record, const void** value, const WCHAR** name, WORD* type,
                            const DENT_BLOCK** block);
int CdddFInf_GetModeByte(CDDDFINFO* handle);
WORD CdddFInf_GetCopyLimit(CDDDFINFO* handle);
int CdddFInf_FreeRecord(void* record);
int CdddFInf_ReleaseRecord(void** record);
// The model's colour kind (element 0 of model-data table 5): -1 for byte 0
// or no data file, 2 for byte 2, else 1. The word form reports -1 as 0xFFFF.
int CdddFInf_GetColorKind(CDDDFINFO* handle);
WORD CdddFInf_GetColorKindWord(CDDDFINFO* handle);
