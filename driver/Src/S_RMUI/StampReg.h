// The user's stamps (named texts printed on pages), kept as 308-byte
// REG_BINARY values under the printer's per-user "Stamps" key.
#pragma once
#include "CdddFInf.h"
#include "CrUsrReg.h"

constexpr DWORD TZ_STAMP_BYTES = 308;
constexpr DWORD TZ_STAMP_LIMIT = 32;
struct TZSTAMP {
  BYTE bytes[TZ_STAMP_BYTES];
};
static_assert(sizeof(TZSTAMP) == 308, "a stamp record is 308 bytes");

int StampReg_OpenStampKey(HKEY* key, HANDLE printer, CDDDFINFO* data);
int StampReg_CreateDefaults(HKEY* key, HANDLE printer);
int StampReg_GetStampKeyPath(int which, CDDDFINFO* data, WCHAR** path);
// row 1-6.
void StampReg_LoadDefaultStamp(TZSTAMP* stamp, int row);
int StampReg_IsDefaultStampName(const WCHAR* name);
int StampReg_HasStamp(HANDLE printer, const WCHAR* name, CDDDFINFO* data);
int StampReg_CountStamps(HANDLE printer, DWORD* count, CDDDFINFO* data);
int StampReg_CheckNewStampName(HANDLE printer, const WCHAR* name, CDDDFINFO* data);
