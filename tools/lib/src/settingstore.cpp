// The printer settings store: the folder's files, the two value shapes, the
// order of the family steps and the lists of saved files.
#include <algorithm>
#include <cstring>

#include "lu/dll.h"
#include "lu/files.h"
#include "lu/registry.h"
#include "lu/tzluinst.h"
#include "platform/winfile.h"
#include "settings.h"
#include "wide.h"

namespace lu::store {

namespace {

const char16_t* const kNames[TZLU_FILESIZE_COUNT] = {
    u"DEVMODE", u"PUBLICDEVMODE", u"UNIDEVMODE", u"OEMDEVMODE", u"NONDEV",
    u"DEVMODE_USER", u"PUBLICDEVMODE_USER", u"UNIDEVMODE_USER", u"OEMDEVMODE_USER", u"NONDEV_USER",
    u"PRINTERDATA", u"FONT", u"PRIVATEENV", u"FAX", u"USERINFO", u"USERINFO2", u"STAMPS", u"FAXSENDLIST",
    u"PAPERMARGIN", u"DEFINEPAPER", u"SENDERINFO", u"FAVORITE", u"CUSTOMSIZE", u"USERSETTINGINFO",
    u"TMBINFO", u"TMBINFOUSER", u"PAPERMARGINARRAY", u"SPECIALPAGE", u"SPECIALPAGEUSER", u"",
    u"CUSTOMFORMS", u"DRIVERSETTINGS", u"COMMON_CUSTOMFORMS", u"DRIVERSETTINGSUSER", u"MOPYING", u"PRESETDATA",
};

bool item_path(const WCHAR* folder, const char16_t* name, WCHAR* out) {
  return folder && *folder && name && *name && TzLu_PathCat(folder, name, out);
}

std::u16string numbered(const WCHAR* prefix, unsigned n) { return std::u16string(lu::view(prefix)) + lu::number(n); }

}  // namespace

const char16_t* FileName(int entry) {
  return entry >= 0 && entry < TZLU_FILESIZE_COUNT ? kNames[entry] : u"";
}

Family FamilyOf(CTzLuInst& e) {
  const int k = e.DrvKind;
  if (e.IsiVqrDriver(k)) return Family::IVqr;
  if (e.IsVPDLDriver(k)) return Family::Vpdl;
  if (e.IsQKVDriver(k) || e.IsTIFFDriver(k) || e.IsZelfaxDriver(k)) return Family::Qkv;
  return Family::Other;
}

int Fail(CTzLuInst& e) {
  const DWORD err = GetLastError();
  e.SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
  SetLastError(err);
  return 0;
}

int OpenUserKey(CTzLuInst& e, const WCHAR* printer, Key& key, int qwFlag) {
  const int qw = qwFlag < 0 ? e.IsQwProduct(e.DrvKind) : qwFlag;
  const int ok = FamilyOf(e) == Family::Qkv ? TzLu_OpenRegPrnID_Zelfax(printer, &key.h, qw)
                                             : TzLu_OpenRegPrnID(printer, &key.h, qw);
  return ok && key.h ? 1 : 0;
}

int OpenSubkey(HKEY key, const WCHAR* subkey, Key& out, bool create) {
  const LONG rc = create ? RegCreateKeyExW(key, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out.h, nullptr)
                         : RegOpenKeyExW(key, subkey, 0, KEY_ALL_ACCESS, &out.h);
  if (rc != ERROR_SUCCESS) {
    out.h = nullptr;
    SetLastError(static_cast<DWORD>(rc));
    return 0;
  }
  return 1;
}

LONG QueryValue(HKEY key, const WCHAR* name, DWORD* type, std::vector<BYTE>& out) {
  out.clear();
  DWORD t = 0, size = 0;
  LONG rc = RegQueryValueExW(key, name, nullptr, &t, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  if (size > kItemCap) return ERROR_NOT_ENOUGH_MEMORY;
  out.resize(size);
  rc = RegQueryValueExW(key, name, nullptr, &t, out.data(), &size);
  if (rc != ERROR_SUCCESS) return rc;
  out.resize(size);
  if (type) *type = t;
  return ERROR_SUCCESS;
}

LONG QueryDword(HKEY key, const WCHAR* name, DWORD* out) {
  DWORD t = 0, v = 0, size = sizeof v;
  LONG rc = RegQueryValueExW(key, name, nullptr, &t, reinterpret_cast<BYTE*>(&v), &size);
  if (rc != ERROR_SUCCESS) return rc;
  if (size != sizeof v) return ERROR_INVALID_DATA;
  *out = v;
  return ERROR_SUCCESS;
}

bool ValueNames(HKEY key, std::vector<std::u16string>& out) {
  out.clear();
  for (DWORD i = 0;; ++i) {
    WCHAR name[16384];
    DWORD chars = 16384;
    const LONG rc = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return true;
    if (rc != ERROR_SUCCESS) return false;
    out.emplace_back(name, chars);
  }
}

void RemoveItem(const WCHAR* folder, const char16_t* name) {
  WCHAR path[TZLU_MAX_PATH];
  if (item_path(folder, name, path)) DeleteFileW(path);
}

int WriteItem(CTzLuInst& e, const WCHAR* folder, const char16_t* name, const void* bytes, size_t size, bool report) {
  WCHAR path[TZLU_MAX_PATH];
  if (size > kItemCap || !item_path(folder, name, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return report ? Fail(e) : 0;
  }
  // Created anew: whatever lay there under the name (a link to a file
  // elsewhere, an older save) goes first, so nothing outside the folder is
  // written.
  DeleteFileW(path);
  HANDLE f = TzLu_OpenFile(path, TRUE, FALSE);
  if (!f) return report ? Fail(e) : 0;
  const int ok = size == 0 || TzLu_WriteFile(f, bytes, static_cast<DWORD>(size));
  DWORD err = GetLastError();
  const int closed = TzLu_CloseFile(f);
  if (!closed && ok) err = GetLastError();
  if (ok && closed) return 1;
  // No half item stays behind.
  DeleteFileW(path);
  SetLastError(err);
  return report ? Fail(e) : 0;
}

int ReadItem(CTzLuInst& e, const WCHAR* folder, const char16_t* name, DWORD count, std::vector<BYTE>& out) {
  out.clear();
  WCHAR path[TZLU_MAX_PATH];
  if (count > kItemCap || !item_path(folder, name, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(e);
  }
  HANDLE f = TzLu_OpenFile(path, FALSE, FALSE);
  if (!f) return Fail(e);
  DWORD high = 0;
  const DWORD low = GetFileSize(f, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
    const DWORD err = GetLastError();
    TzLu_CloseFile(f);
    SetLastError(err);
    return Fail(e);
  }
  // The count is outside input: the file itself must hold it.
  if (high == 0 && low < count) {
    TzLu_CloseFile(f);
    SetLastError(ERROR_HANDLE_EOF);
    return Fail(e);
  }
  out.resize(count);
  const int ok = count == 0 || TzLu_ReadFile(f, out.data(), count);
  const DWORD err = GetLastError();
  TzLu_CloseFile(f);
  if (!ok) {
    out.clear();
    SetLastError(err);
    return Fail(e);
  }
  return 1;
}

int SaveChunked(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* prefix, const WCHAR* folder, int entry,
                bool zeroSavesNothing) {
  e.FileSizeInfo[entry] = 0;
  DWORD size = 0;
  const LONG rc = QueryDword(key, sizeName, &size);
  if (rc == ERROR_FILE_NOT_FOUND) return 1;
  if (rc != ERROR_SUCCESS) return 0;
  if (size == 0 && zeroSavesNothing) return 1;
  if (size > kItemCap) return 0;
  std::vector<BYTE> all, part;
  for (unsigned n = 1; all.size() < size; ++n) {
    DWORD type = 0;
    if (QueryValue(key, numbered(prefix, n).c_str(), &type, part) != ERROR_SUCCESS) return 0;
    // A chunk is never copied beyond the size; an overshoot fails the step.
    if (part.size() > size - all.size()) return 0;
    if (part.empty()) return 0;
    all.insert(all.end(), part.begin(), part.end());
  }
  if (!WriteItem(e, folder, FileName(entry), all.data(), all.size())) return 0;
  e.FileSizeInfo[entry] = size;
  return 1;
}

int LoadChunked(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* prefix, const WCHAR* folder, int entry,
                std::vector<BYTE>* restored) {
  const DWORD count = e.FileSizeInfo[entry];
  if (count == 0) return 1;
  std::vector<BYTE> data;
  if (!ReadItem(e, folder, FileName(entry), count, data)) return 0;
  unsigned n = 1;
  for (DWORD at = 0; at < count; at += kChunk, ++n) {
    const DWORD len = std::min(kChunk, count - at);
    if (!TzLu_SetRegData(key, u"", numbered(prefix, n).c_str(), data.data() + at, len)) return Fail(e);
  }
  if (!TzLu_SetRegDword(key, u"", sizeName, count)) return Fail(e);
  if (restored) *restored = std::move(data);
  return 1;
}

int SaveSized(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* name, const WCHAR* folder, int entry) {
  e.FileSizeInfo[entry] = 0;
  DWORD size = 0;
  if (QueryDword(key, sizeName, &size) != ERROR_SUCCESS || size == 0) return 1;
  std::vector<BYTE> data;
  DWORD type = 0;
  if (QueryValue(key, name, &type, data) != ERROR_SUCCESS || data.size() != size) return 0;
  if (!WriteItem(e, folder, FileName(entry), data.data(), data.size(), false)) return 0;
  e.FileSizeInfo[entry] = size;
  return 1;
}

int LoadSized(CTzLuInst& e, HKEY key, const WCHAR* sizeName, const WCHAR* name, const WCHAR* folder, int entry) {
  const DWORD count = e.FileSizeInfo[entry];
  if (count == 0) return 1;
  std::vector<BYTE> data;
  if (!ReadItem(e, folder, FileName(entry), count, data)) return 0;
  if (!TzLu_SetRegDword(key, u"", sizeName, count)) return Fail(e);
  if (!TzLu_SetRegData(key, u"", name, data.data(), count)) return Fail(e);
  return 1;
}

std::u16string NumberedName(const char16_t* base, int n) {
  std::u16string s = base;
  const int v = n + 1;
  if (v < 10) s += u'0';
  return s + lu::number(v);
}

}  // namespace lu::store

using namespace lu::store;

namespace {

struct FileRows {
  CStringList names;
  std::vector<DWORD> kib;
  void clear() {
    names.RemoveAll();
    kib.clear();
  }
  void add(std::u16string_view name, DWORD count) {
    if (count == 0) return;
    names.AddTail(name);
    kib.push_back(CTzLuInst::ByteToKiro(count));
  }
};

FileRows& data_rows() {
  static FileRows rows;
  return rows;
}
FileRows& favorite_rows() {
  static FileRows rows;
  return rows;
}
FileRows& user_rows() {
  static FileRows rows;
  return rows;
}


// The recovery library for the QKV group: present or not, and when present
// the backup key must be readable.
int recovery_step(CTzLuInst& e, const WCHAR* printer, bool check) {
  CDllPDRecover recover;
  if (!recover.IsLoaded()) return 1;
  WORD key = 0;
  if (!e.GetBackupKey(printer, &key)) return 0;
  if (check) recover.CheckAndRecover(1, 0, 0, key, printer);
  return 1;
}

}  // namespace

void lu::store::ClearFavoriteRows() { favorite_rows().clear(); }
void lu::store::ClearUserRows() { user_rows().clear(); }

void CTzLuInst::SetDataFilesInfo() {
  FileRows& rows = data_rows();
  rows.clear();
  static const int order[] = {0, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 23, 24, 25, 26, 22, 27, 28, 33};
  for (int entry : order) rows.add(FileName(entry), FileSizeInfo[entry]);
}

void CTzLuInst::SetFavoriteFilesInfo(int n) {
  FileRows& rows = favorite_rows();
  rows.add(NumberedName(u"FAVORITE_", n), FavoriteInfo[0]);
  rows.add(NumberedName(u"DEVMODE_", n), FavoriteInfo[1]);
  rows.add(NumberedName(u"PAPERMARGIN_", n), FavoriteInfo[2]);
  rows.add(NumberedName(u"SPECIALPAGE_", n), FavoriteInfo[3]);
}

void CTzLuInst::SetUserFilesInfo(int n) {
  FileRows& rows = user_rows();
  rows.add(NumberedName(u"USERSETTING_", n), UserSettingInfo[0]);
  // Not "DEVMODE_": favourite n's device mode has that name.
  rows.add(NumberedName(u"USERDEVMODE_", n), UserSettingInfo[1]);
  rows.add(NumberedName(u"PRINTERDATA_", n), UserSettingInfo[2]);
  rows.add(NumberedName(u"FONT_", n), UserSettingInfo[3]);
}

void CTzLuInst::GetDataFilesInfo(CStringList** names, std::vector<DWORD>** kib) {
  if (names) *names = &data_rows().names;
  if (kib) *kib = &data_rows().kib;
}

void CTzLuInst::GetFavoriteFilesInfo(CStringList** names, std::vector<DWORD>** kib) {
  if (names) *names = &favorite_rows().names;
  if (kib) *kib = &favorite_rows().kib;
}

void CTzLuInst::GetUserFilesInfo(CStringList** names, std::vector<DWORD>** kib) {
  if (names) *names = &user_rows().names;
  if (kib) *kib = &user_rows().kib;
}

int CTzLuInst::SaveProperties(const WCHAR* printer, const WCHAR* folder, _TZLU_FILESIZE_INFO* out) {
  std::fill(std::begin(FileSizeInfo), std::end(FileSizeInfo), 0u);
  SaveDefaultDevMode(printer, folder);
  const Family f = FamilyOf(*this);
  if (f == Family::IVqr) SaveProperties_iVqr(printer, folder);
  else if (f == Family::Vpdl) SaveProperties_VPDL(printer, folder);
  else SaveProperties_PF(printer, folder);
  if (out) std::memcpy(out->Size, FileSizeInfo, sizeof FileSizeInfo);
  SetDataFilesInfo();
  return 1;
}

int CTzLuInst::LoadProperties(const WCHAR* printer, const WCHAR* folder, const _TZLU_FILESIZE_INFO* in) {
  if (in) std::memcpy(FileSizeInfo, in->Size, sizeof FileSizeInfo);
  else std::fill(std::begin(FileSizeInfo), std::end(FileSizeInfo), 0u);
  if (!CheckDevmodeSize(printer, FileSizeInfo[kDevMode])) return 0;
  const Family f = FamilyOf(*this);
  if (f == Family::IVqr) return LoadProperties_iVqr(printer, folder);
  if (f == Family::Vpdl) return LoadProperties_VPDL(printer, folder);
  return LoadProperties_PF(printer, folder);
}

int CTzLuInst::SaveProperties_PF(const WCHAR* printer, const WCHAR* folder) {
  const int kind = DrvKind;
  if (FamilyOf(*this) == Family::Qkv) {
    if (!recovery_step(*this, printer, true)) return 0;
    if (LaterNt(*this) && !SaveDevModeUser(printer, folder)) return 0;
    if (!SaveNoDevData(printer, folder) || !SavePrinterData(printer, folder)) return 0;
    if (NtKind(*this) && !SaveFontSubTable_NT(printer, folder)) return 0;
    if (LaterNt(*this) && !SaveNoDevUser(printer, folder)) return 0;
    if (!SaveSpecialPage(printer, folder)) return 0;
    if (LaterNt(*this) && (!SaveSpecialPageUser(printer, folder) || !SaveTMBInfoUser(printer, folder))) return 0;
    if (!SaveTMBInfo(printer, folder) || !SaveStampsQKV(printer, folder) || !SavePaperMarginArray(printer, folder) ||
        !SavePaperMargin(printer, folder) || !SaveFavoriteQKV(printer, folder))
      return 0;
    if (NtKind(*this) && !SaveDefinePaperQKV_NT(printer, folder)) return 0;
    if (NineX(*this) && !SaveFontSubTable_95(printer, folder)) return 0;
    return 1;
  }
  if (NtKind(*this)) {
    SavePrinterData(printer, folder);
    SaveFontSubTable_NT(printer, folder);
    if (LaterNt(*this)) SaveDevModeUser(printer, folder);
  }
  if (IsQrl2Driver(kind)) {
    const int special = INIData ? INIData->GetSpecialFamily() : -1;
    if (kind != special) {
      SavePrinterData(printer, folder);
      SaveStampsPCL(printer, folder);
    }
    if (NineX(*this)) {
      if (kind == special) SavePrinterData_95(printer, folder);
      SaveFontSubTable_95(printer, folder);
    }
  }
  SaveFavoriteFile(printer, folder);
  SaveNoDevUser(printer, folder);
  SaveNoDevData(printer, folder);
  SavePaperMargin(printer, folder);
  SaveTMBInfoUser(printer, folder);
  SaveTMBInfo(printer, folder);
  SavePaperMarginArray(printer, folder);
  SaveCustomPaperSize(printer, folder);
  SaveSpecialPage(printer, folder);
  SaveSpecialPageUser(printer, folder);
  return 1;
}

int CTzLuInst::LoadProperties_PF(const WCHAR* printer, const WCHAR* folder) {
  const int kind = DrvKind;
  LoadDefaultDevMode(printer, folder);
  if (FamilyOf(*this) == Family::Qkv) {
    if (!recovery_step(*this, printer, false)) return 0;
    if (LaterNt(*this) && !LoadDevModeUser(printer, folder)) return 0;
    if (!LoadNoDevData(printer, folder) || !LoadPrinterData(printer, folder)) return 0;
    if (NtKind(*this) && !LoadFontSubTable_NT(printer, folder)) return 0;
    if (LaterNt(*this) && !LoadNoDevUser(printer, folder)) return 0;
    if (!LoadSpecialPage(printer, folder)) return 0;
    if (LaterNt(*this) && (!LoadSpecialPageUser(printer, folder) || !LoadTMBInfoUser(printer, folder))) return 0;
    if (!LoadTMBInfo(printer, folder) || !LoadStampsQKV(printer, folder) || !LoadPaperMarginArray(printer, folder) ||
        !LoadPaperMargin(printer, folder) || !LoadFavoriteQKV(printer, folder))
      return 0;
    if (NtKind(*this) && !LoadDefinePaperQKV_NT(printer, folder)) return 0;
    if (NineX(*this) && !LoadFontSubTable_95(printer, folder)) return 0;
    return 1;
  }
  if (NtKind(*this)) {
    LoadPrinterData(printer, folder);
    LoadFontSubTable_NT(printer, folder);
    if (LaterNt(*this)) LoadDevModeUser(printer, folder);
  }
  if (IsQrl2Driver(kind)) {
    const int special = INIData ? INIData->GetSpecialFamily() : -1;
    if (kind != special) {
      LoadPrinterData(printer, folder);
      LoadStampsPCL(printer, folder);
    }
    if (NineX(*this)) {
      if (kind == special) LoadPrinterData_95(printer, folder);
      LoadFontSubTable_95(printer, folder);
    }
  }
  LoadFavoriteFile(printer, folder);
  LoadNoDevUser(printer, folder);
  LoadNoDevData(printer, folder);
  LoadPaperMargin(printer, folder);
  LoadTMBInfoUser(printer, folder);
  LoadTMBInfo(printer, folder);
  LoadPaperMarginArray(printer, folder);
  LoadCustomPaperSize(printer, folder);
  LoadSpecialPage(printer, folder);
  LoadSpecialPageUser(printer, folder);
  return 1;
}
