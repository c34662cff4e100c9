// Each user's settings of a printer: a key under HKEY_CURRENT_USER named
// from the model's registry base and the printer's identity, holding the
// user's part of the printer data as "UserSettingInfo".
#pragma once
#include "platform/winreg.h"
#include "platform/wintypes.h"

constexpr size_t TZ_USERSETTING_BYTES = 932;
struct USERSETTINGINFO {
  BYTE bytes[TZ_USERSETTING_BYTES];
};
static_assert(sizeof(USERSETTINGINFO) == 932, "USERSETTINGINFO is 932 bytes");

struct CRUSRFIELD {
  WORD item;
  WORD type;
  WORD offset;
  WORD size;
};
// The per-user fields, ended by item 0.
const CRUSRFIELD* CrUsrReg_GetFieldList();

int CrUsrReg_MakeKeyPath(const WCHAR* base, const BYTE* id, const WCHAR* subKey, WCHAR* out, size_t maximum);
int CrUsrReg_HasUserSettings(HANDLE printer);
// 0 read, 1 missing, -1 no data file or registry base. *size: the buffer's
// bytes on entry (a larger stored value counts as missing), the value's after.
int CrUsrReg_QueryValue(HANDLE printer, void* buffer, DWORD* size, DWORD* type, const WCHAR* subKey,
                        const WCHAR* name);
int CrUsrReg_SetValue(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* subKey,
                      const WCHAR* name);
int CrUsrReg_GetUserSettingInfo(HANDLE printer, USERSETTINGINFO* record);
int CrUsrReg_SaveUserSettingInfo(HANDLE printer, USERSETTINGINFO* record, int mode);
int CrUsrReg_BuildUserSettingInfo(HANDLE printer, void* printerData, USERSETTINGINFO* record);
int CrUsrReg_ApplyUserSettingInfo(void* printerData, const USERSETTINGINFO* record);
int CrUsrReg_InitUserSettingInfo(USERSETTINGINFO* record);
int CrUsrReg_DefaultsFromDataFile(HANDLE printer, USERSETTINGINFO* record);
int CrUsrReg_UpgradeUserSettingInfo(const USERSETTINGINFO* stored, USERSETTINGINFO* record);
int CrUsrReg_GetStampsKeyPath(HANDLE printer, WCHAR* out, size_t maximum, int which);
int CrUsrReg_CopyKeyTree(HKEY destination, HKEY source);
// Every value of source (no subkeys) into destination; 1 or 0.
int CrUsrReg_CopyKeyValues(HKEY destination, HKEY source);
int CrUsrReg_PurgeOrphanKeys(const WCHAR* base);
int CrUsrReg_PurgeKeys(HANDLE printer, void* dataFile);

// Favourites: named sets of settings a user keeps per printer in the
// "Favorite" subkey; the model's presets are numbers 1 to k.
struct CDDDFINFO;
constexpr int TZ_FAVORITE_SLOTS = 28;  // list entries, the used ones ended by 0
constexpr int TZ_FAVORITE_PRESETS = TZ_FAVORITE_SLOTS - 1;
constexpr WORD TZ_FAVORITE_ITEM = 36888;  // the data file's preset choices
constexpr size_t TZ_FAVNAME_CHARS = 33;   // the buffers ReadFavorite fills
constexpr size_t TZ_FAVCOMMENT_CHARS = 257;
// "User%2d" + suffix ("SelName", "DEVMODE", ...); 0 when n is out of range.
int CrUsrReg_FavoriteValueName(int n, const char16_t* suffix, WCHAR* out, size_t maximum);
int CrUsrReg_WriteFavorite(HANDLE printer, int n, const void* settings, const WCHAR* name, const WCHAR* comment,
                           const DWORD* flag);
// settings: a 5004-byte block; name and comment hold TZ_FAVNAME_CHARS and
// TZ_FAVCOMMENT_CHARS. devmode (the current settings) is needed with settings.
int CrUsrReg_ReadFavorite(HANDLE printer, void* devmode, void* printerData, int n, void* settings, WCHAR* name,
                          WCHAR* comment, DWORD* flag);
int CrUsrReg_GetFavoriteSelection(HANDLE printer, WORD* list, WORD* position);
int CrUsrReg_SetFavoriteSelection(HANDLE printer, const WORD* list, const WORD* position);
// Rewrites favourites 1 to k from the data file's presets; list holds
// TZ_FAVORITE_SLOTS entries.
int CrUsrReg_RebuildFavorites(HANDLE printer, CDDDFINFO* data, const WCHAR* name, WORD* list, WORD* position);
// The user's "Paper Margin" key path of the printer; 0 when it cannot be had.
int CrUsrReg_GetPaperMarginKeyPath(HANDLE printer, WCHAR* out, size_t maximum);

int CrUsrReg_AnsiToWide(WCHAR* out, const char* text, int length);
int CrUsrReg_MultiByteToWide(UINT codePage, WCHAR* out, const char* text, int maximum);
int CrUsrReg_AnsiToWideBytes(WCHAR* out, DWORD bytes, DWORD* outBytes, const char* text, int textBytes);
void CrUsrReg_CopyWideBounded(WCHAR* destination, const WCHAR* source, size_t n);
