// Each user's settings of a printer: a key under HKEY_CURRENT_USER named from
// the model's registry base and the printer's identity.
#pragma once
#include <cstddef>

#include "platform/winreg.h"
// winreg.h gives the value types; winspool.h must not repeat them.
#ifndef PEL_REG_TYPES_DEFINED
#define PEL_REG_TYPES_DEFINED
#endif
#include "platform/wintypes.h"

struct USERSETTINGINFO {
  WORD version;  // 2; 1 is the older form
  WORD driverVersion;
  WORD formatVersion;
  WORD modelCode;
  WCHAR modelName[32];
  WORD sizeA;
  BYTE sectionA[320];
  WORD sizeB;
  BYTE sectionB[536];
};
static_assert(sizeof(USERSETTINGINFO) == 932, "USERSETTINGINFO is 932 bytes");
static_assert(offsetof(USERSETTINGINFO, sizeA) == 72 && offsetof(USERSETTINGINFO, sizeB) == 394 &&
                  offsetof(USERSETTINGINFO, sectionB) == 396,
              "USERSETTINGINFO layout");

constexpr DWORD CRUSRREG_PATH_CHARS = 260;

// What the model's data file tells this code. The model data reader installs
// it; without it every call that needs the model fails (-1 or 0).
struct CRUSRREG_MODELDATA {
  // Registry base text (table 34, element 0) into out; 1 or 0.
  int (*registryBase)(HANDLE printer, WCHAR* out, DWORD maxChars);
  // The model name (at most 31 characters) into out; 1 or 0.
  int (*modelName)(HANDLE printer, WCHAR out[32]);
  // The item's default into cell (8 bytes, or the address of a text);
  // 0 found, 2 no default, other codes failure.
  WORD (*itemDefault)(HANDLE printer, WORD item, WORD* type, INT* size, void* cell);
};
void CrUsrReg_SetModelData(const CRUSRREG_MODELDATA* data);

int CrUsrReg_MakeKeyPath(const WCHAR* base, const BYTE id[16], const WCHAR* subKey, WCHAR* out, DWORD maxChars);
int CrUsrReg_HasUserSettings(HANDLE printer);
// *size: the buffer's bytes on entry, the value's bytes on return. 0 read,
// 1 key or value missing (also a value larger than the buffer), -1 no model data.
int CrUsrReg_QueryValue(HANDLE printer, void* buffer, DWORD* size, DWORD* type, const WCHAR* subKey,
                        const WCHAR* name);
int CrUsrReg_SetValue(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* subKey,
                      const WCHAR* name);
int CrUsrReg_GetUserSettingInfo(HANDLE printer, USERSETTINGINFO* out);
int CrUsrReg_SaveUserSettingInfo(HANDLE printer, USERSETTINGINFO* record, int mode);
int CrUsrReg_BuildUserSettingInfo(HANDLE printer, void* printerData, USERSETTINGINFO* out);
int CrUsrReg_ApplyUserSettingInfo(void* printerData, const USERSETTINGINFO* record);
int CrUsrReg_InitUserSettingInfo(USERSETTINGINFO* record);
int CrUsrReg_DefaultsFromDataFile(HANDLE printer, USERSETTINGINFO* out);
int CrUsrReg_UpgradeUserSettingInfo(const USERSETTINGINFO* stored, USERSETTINGINFO* out);
int CrUsrReg_GetStampsKeyPath(HANDLE printer, WCHAR* out, DWORD maxChars, int which);
// The printer's key path without sub-key; 1 or 0 (no identity or model data).
int CrUsrReg_GetKeyPath(HANDLE printer, WCHAR* out, DWORD maxChars);
int CrUsrReg_CopyKeyTree(HKEY destination, HKEY source);
int CrUsrReg_PurgeOrphanKeys(const WCHAR* base);
int CrUsrReg_PurgeKeys(HANDLE printer, const WCHAR* base);

int CrUsrReg_AnsiToWide(WCHAR* out, const char* text, int length);
int CrUsrReg_MultiByteToWide(UINT codePage, WCHAR* out, const char* text, int maximum);
int CrUsrReg_AnsiToWideBytes(WCHAR* out, int bytes, int* outBytes, const char* text, int textBytes);
void CrUsrReg_CopyWideBounded(WCHAR* destination, const WCHAR* source, int n);
