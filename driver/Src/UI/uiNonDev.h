// The non-device settings as the pages edit them: the job extension, and
// the direct-fax block turned into a form (two texts and a list of entries).
#pragma once
#include "uiCom.h"

constexpr DWORD UI_DFAX_HEADER = 1442, UI_DFAX_ENTRY = 742;

struct UIDFAXFORM {
  WCHAR first[41];
  WCHAR second[671];
  UIKEYEDLIST* entries;  // 742-byte records, key 0, newest first
};

// mode: 1 a file, 2 the printer data, 3 the user's key (as NonDev_ReadSettings).
int uiNonDev_ReadSettings(HANDLE printer, const WCHAR* path, int mode, UIDFAXFORM* form, void* settings);
int uiNonDev_WriteSettings(HANDLE printer, const WCHAR* path, int mode, UIDFAXFORM* form, void* settings);
// The block's stated entry count must fit in `size` bytes.
int uiNonDev_FromBlock(const BYTE* block, DWORD size, UIDFAXFORM* form);
// `block` holds UI_DFAX_HEADER + UI_DFAX_ENTRY * count bytes.
int uiNonDev_ToBlock(WORD count, const UIDFAXFORM* form, BYTE* block);
// Frees the form's entries and their list.
void uiNonDev_FreeForm(UIDFAXFORM* form);
