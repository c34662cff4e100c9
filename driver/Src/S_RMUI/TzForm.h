// The printer's forms as the spooler reports them, numbered from 1 in its
// order. Results: 1 success, 2 not found, 3 the spooler failed or has no
// forms, 10 bad argument or out of memory.
#pragma once
#include "platform/winspool.h"
#include "platform/wintypes.h"

constexpr int TZFORM_OK = 1;
constexpr int TZFORM_NOTFOUND = 2;
constexpr int TZFORM_SPOOLER = 3;
constexpr int TZFORM_BAD = 10;

int TzFORM_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* bytes, DWORD* count);
int TzFORM_ReadFormFlags(HANDLE printer, DWORD n, DWORD* flags);
int TzFORM_ReadFormName(HANDLE printer, DWORD n, WCHAR** name);
// A new copy whose name (at most 31 characters) lies in the same block.
int TzFORM_ReadFormByNumber(HANDLE printer, DWORD n, FORM_INFO_1W** form);
int TzFORM_ReadFormByName(HANDLE printer, const WCHAR* name, FORM_INFO_1W** form);
DWORD TzFORM_GetFormFlags(HANDLE printer, DWORD n);
WCHAR* TzFORM_GetFormName(HANDLE printer, DWORD n);
DWORD TzFORM_FindBuiltinForm(HANDLE printer, const WCHAR* name);
// width, height, imageable left, top, right, bottom in 0.1 mm.
int TzFORM_GetFormArea(HANDLE printer, const WCHAR* name, DWORD n, INT* area);
int TzFORM_MapFormToPaperId(HANDLE printer, DWORD n, WORD* paperId);
