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
