// The printer's forms as the spooler lists them, numbered from 1 in list
// order, and their mapping to the model's paper ids.
#pragma once
#include "platform/winspool.h"
#include "platform/wintypes.h"

constexpr WORD TZFORM_OK = 1;
constexpr WORD TZFORM_NOTFOUND = 2;
constexpr WORD TZFORM_SPOOLER = 3;
constexpr WORD TZFORM_BADARG = 10;

// All forms in one tracked block (free with psmem_memfree).
WORD TzFORM_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* bytes, DWORD* count);
WORD TzFORM_ReadFormFlags(HANDLE printer, DWORD n, DWORD* flags);
// A new copy of form n's name (at most 31 characters).
WORD TzFORM_ReadFormName(HANDLE printer, DWORD n, WCHAR** name);
// A new form copy with its name (at most 31 characters) in the same block.
WORD TzFORM_ReadFormByNumber(HANDLE printer, DWORD n, FORM_INFO_1W** form);
WORD TzFORM_ReadFormByName(HANDLE printer, const WCHAR* name, FORM_INFO_1W** form);
DWORD TzFORM_GetFormFlags(HANDLE printer, DWORD n);
WCHAR* TzFORM_GetFormName(HANDLE printer, DWORD n);
// The number of the first form of that exact name when it is built in, else 0.
DWORD TzFORM_FindBuiltinForm(HANDLE printer, const WCHAR* name);
// Width, height, imageable left, top, right, bottom in tenths of a millimetre.
WORD TzFORM_GetFormArea(HANDLE printer, const WCHAR* name, DWORD n, INT area[6]);
WORD TzFORM_MapFormToPaperId(HANDLE printer, DWORD n, WORD* paperId);

// Choice k (from 1) of the paper-size item of the printer's model: the name of
// the paper record it links to (at most 64 characters with the terminator) and
// the first 16-bit value of the choice. 1 found, 2 no such choice, 10 the
// model data cannot be opened. The model data reader installs the real one;
// until then every lookup answers 10.
typedef WORD (*TzFORM_PaperChoiceLookup)(HANDLE printer, DWORD k, WCHAR name[64], WORD* value);
void TzFORM_SetPaperChoiceLookup(TzFORM_PaperChoiceLookup lookup);
