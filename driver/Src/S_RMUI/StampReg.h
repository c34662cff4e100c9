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

// What the user interface does with the stamps. Status: 1 success; 4 the
// limit of 32 is reached; 6 the stored stamp cannot be read; 7 it differs;
// 8 the key cannot be opened (or the name is no built-in stamp); 9 an
// enumeration or read failure; 10 a value cannot be written; 12 the
// caller's buffer is too small; 99 bad arguments. A stored stamp is readable
// only as a whole 308-byte REG_BINARY value whose name and texts end inside
// their fields.
int StampReg_IsReadable(const TZSTAMP* stamp);
void StampReg_LoadBlankStamp(TZSTAMP* stamp);
int StampReg_CompareStamp(HANDLE printer, const TZSTAMP* stamp, CDDDFINFO* data);
int StampReg_ReadStamp(HANDLE printer, const WCHAR* name, TZSTAMP* stamp, int builtIn, CDDDFINFO* data);
// buffer: names with their terminators, then an extra one; *size in bytes,
// set to the size needed.
int StampReg_ListStampNames(HANDLE printer, WCHAR* buffer, DWORD* count, DWORD* size, CDDDFINFO* data);
int StampReg_SaveStamp(HANDLE printer, const TZSTAMP* stamp, CDDDFINFO* data);
int StampReg_GetBuiltInStamp(const WCHAR* name, TZSTAMP* stamp);
int StampReg_ListBuiltInNames(WCHAR* buffer, DWORD* count, DWORD* size);
