// What the settings store's items share: the entries of the byte-count
// record, whole-file writes and reads of the settings folder, registry reads
// with a size cap, and the two value shapes most items take.
#pragma once
#include <string>
#include <vector>

#include "lu/tzluinst.h"
#include "platform/winreg.h"

namespace lu::store {

// Entries of the byte-count record.
enum Entry : int {
  kDevMode = 0, kPublicDevMode, kUniDevMode, kOemDevMode, kNonDev,
  kDevModeUser, kPublicDevModeUser, kUniDevModeUser, kOemDevModeUser, kNonDevUser,
  kPrinterData, kFont, kPrivateEnv, kFax, kUserInfo, kUserInfo2, kStamps, kFaxSendList,
  kPaperMargin, kDefinePaper, kSenderInfo, kFavorite, kCustomSize, kUserSettingInfo,
  kTmbInfo, kTmbInfoUser, kPaperMarginArray, kSpecialPage, kSpecialPageUser, kUnused29,
  kCustomForms, kDriverSettings, kCommonCustomForms, kDriverSettingsUser, kMopying, kPresetData,
};

// The file name of an entry; empty for entry 29.
const char16_t* FileName(int entry);

// No single item is larger than this, whatever a count or a size value says.
constexpr DWORD kItemCap = 64u * 1024 * 1024;
// Chunks of the chunked shape are at most this long.
constexpr DWORD kChunk = 768;

enum class Family { IVqr, Vpdl, Qkv, Other };
Family FamilyOf(CTzLuInst& e);
inline bool NtKind(const CTzLuInst& e) { return e.OS >= TZLU_OS_NT40 && e.OS <= TZLU_OS_WIN64; }
inline bool LaterNt(const CTzLuInst& e) { return e.OS >= TZLU_OS_WIN2000 && e.OS <= TZLU_OS_WIN64; }
inline bool NineX(const CTzLuInst& e) { return e.OS == TZLU_OS_WIN95 || e.OS == TZLU_OS_WIN98; }

// Closes the key it holds.
struct Key {
  HKEY h = nullptr;
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { if (h) RegCloseKey(h); }
};

// The per-user printer key of the family; `qwFlag` -1 asks IsQwProduct.
int OpenUserKey(CTzLuInst& e, const WCHAR* printer, Key& key, int qwFlag = -1);
int OpenSubkey(HKEY key, const WCHAR* subkey, Key& out, bool create);

// Registry reads. ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing value,
// or the failure; a value above the cap is refused.
LONG QueryValue(HKEY key, const WCHAR* name, DWORD* type, std::vector<BYTE>& out);
LONG QueryDword(HKEY key, const WCHAR* name, DWORD* out);
// The value names of a key in its enumeration order.
bool ValueNames(HKEY key, std::vector<std::u16string>& out);

// Writes the bytes into the folder's file, created anew. A failure takes the
// file away (and is reported when `report`); 0 then.
int WriteItem(CTzLuInst& e, const WCHAR* folder, const char16_t* name, const void* bytes, size_t size,
              bool report = true);
// Reads the count bytes at the start of the file: a count beyond the file or
// above the cap reads nothing. Failures are reported.
int ReadItem(CTzLuInst& e, const WCHAR* folder, const char16_t* name, DWORD count, std::vector<BYTE>& out);
void RemoveItem(const WCHAR* folder, const char16_t* name);

// The chunked shape: a size value and numbered chunks "PREFIX1", "PREFIX2"...
// `zeroSavesNothing` for items whose size 0 leaves no file.
int SaveChunked(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* prefix, const WCHAR* folder, int entry,
                bool zeroSavesNothing = false);
int LoadChunked(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* prefix, const WCHAR* folder, int entry,
                std::vector<BYTE>* restored = nullptr);
// The sized shape: a size value and one binary value.
int SaveSized(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* name, const WCHAR* folder, int entry);
int LoadSized(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* name, const WCHAR* folder, int entry);

// The file name of favourite or user setting n: the base and n + 1, at
// least two digits.
std::u16string NumberedName(const char16_t* base, int n);
// Empty the favourite and the user-setting file lists.
void ClearFavoriteRows();
void ClearUserRows();

// A report of the last error (silent: exit code -1) and 0.
int Fail(CTzLuInst& e);

}  // namespace lu::store
