// Direct-fax cover sheet records: the laid-out texts as the device's
// records (big-endian, floats by their bit pattern), and the stored form,
// copied from its file or called by name.
#pragma once
#include <cstddef>
#include <string>

#include "FaxLib.h"
#include "platform/wintypes.h"

struct PDEV;

// The rendering core's device-font record parser (the state points into
// the record) and code widths in thousandths of the size, 0xFFFF for none.
int DevFont_ParseRecord(const BYTE* record, void* state, DWORD size);
WORD DevFont_CodeWidth(const void* state, WORD code);
constexpr size_t DEVFONT_STATE_BYTES = 1024;

constexpr DWORD CFAX_HEADER_BYTES = 19;
constexpr DWORD CFAX_SCALE_BYTES = 26;
constexpr DWORD CFAX_FONT_BYTES = 4;

// Record writers; each appends to out and answers the bytes written.
size_t CFAX_PutHeader(std::string* out);
size_t CFAX_PutFontRecord(std::string* out, WORD fontRecordId);
size_t CFAX_PutScaleRecord(std::string* out, float sx, float sy);
size_t CFAX_PutTextRecord(std::string* out, float x, float y, const float* advances, WORD count, const char* text,
                          WORD length);
size_t CFAX_PutFormCallRecord(std::string* out, const char* name, WORD length);
void CFAX_GetScaleMatrix(int xResolution, int yResolution, int size, float* sx, float* sy);

int CFAX_GetTextRecordsSize(const BYTE* record, const CoverSheetSettings* settings,
                            const CoverDialPrefixes* prefixes);
int CFAX_BuildTextRecords(const BYTE* record, const CoverSheetSettings* settings, const CoverDialPrefixes* prefixes,
                          PDEV* pdev, void* printContext, BYTE* out);

// The form named by item 378 without folder and extension: a new text
// (FaxLib_Free), null when empty.
WCHAR* CFAX_GetFormBaseName(PDEV* pdev);
int CFAX_GetFormCallSize(PDEV* pdev);
int CFAX_BuildFormCall(PDEV* pdev, BYTE* out);

// The form file of the driver folder named by the data file's table 28: a
// plain name only, never through a link. INVALID_HANDLE_VALUE on failure.
HANDLE CFAX_OpenFormFile(PDEV* pdev);
// At most n bytes; 0 at the end and -1 on an error, both closing the file.
int CFAX_ReadChunk(HANDLE file, int n, BYTE* out);

// Direct-fax header records of the job control.
// The job record's fax text (item 1806): 29 characters at offset 14.
constexpr size_t CFAX_JOBRECORD_TEXT = 14;
constexpr size_t CFAX_JOBRECORD_TEXT_BYTES = 58;
// The job header: "Ej", the fax text's length L, L bytes of ANSI text, six
// floats 1, 0, 0, 1, 0, 0 and a zero byte (L + 29 bytes); -1 on failure.
int CFax_GetJobHeaderSize(const BYTE* jobRecord);
int CFax_BuildJobHeader(const BYTE* jobRecord, BYTE* out);

// What a destination header is built from besides the destination record.
struct CFAXHEADERPARTS {
  const void* job;  // the fax job record
  DWORD jobBytes;
  const void* printer;  // the fax printer record
  DWORD printerBytes;
  const void* paper;  // the fax paper record
  DWORD paperBytes;
};
// The destination header: "Fd", the section count 4, then each of the
// destination record (FAXDEST_BYTES), job, printer and paper records as a
// 32-bit length and its bytes (big-endian lengths); -1 on failure.
int CFax_GetDestHeaderSize(const BYTE* destination, const CFAXHEADERPARTS* parts);
int CFax_BuildDestHeader(const BYTE* destination, const CFAXHEADERPARTS* parts, BYTE* out);

// The cover file: the file of the driver folder named by the data file's
// table 28, opened as CFAX_OpenFormFile does. INVALID_HANDLE_VALUE on
// failure; the caller closes it with CFax_CloseFile.
HANDLE CFax_OpenCoverFile(PDEV* pdev);
// Up to n bytes, at most 512 a system call: the bytes read, 0 at the end,
// -1 on failure. The file stays open.
int CFax_ReadFile(HANDLE file, int n, BYTE* out);
void CFax_CloseFile(HANDLE file);
