// Favourites and per-user settings in the settings folder: each one's four
// numbered files, the per-user settings record, and the Qrl2 drivers' user
// settings under their model and driver version.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "lu/files.h"
#include "lu/registry.h"
#include "lu/tzluinst.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "settings.h"
#include "wide.h"

using namespace lu::store;

namespace {

// Subkey of a favourite that holds its margins, one value per paper number, plus a DWORD value
// named "Num" that the loader writes.
const WCHAR* const kMarginKey = u"PaperMargin";
constexpr DWORD kMarginBytes = 16;
// One saved margin entry is 18 bytes: a two-byte paper number, then the 16 margin bytes. Saving,
// loading and the check before loading all depend on this size, so changing it makes existing
// files unreadable.
constexpr DWORD kMarginRecord = 2 + kMarginBytes;

// The store counts favourites from 0 and the registry from 1, padded with a zero to two digits: n
// = 0 gives "Favorite\UserSel01" and n = 9 gives "Favorite\UserSel10".
std::u16string favorite_key(int n) {
  std::u16string s = u"Favorite\\UserSel";
  if (n + 1 < 10) s += u'0';
  return s + lu::number(n + 1);
}

// The TIFF drivers keep their favourites as values of their "Favorite" key,
// numbered from 1 in two places ("User 1SelName"); favourite n of the store
// is the driver's number n + 1. The other families keep one subkey each.
bool driver_values(CTzLuInst& e) { return e.IsTIFFDriver(e.DrvKind) != 0; }

// Padded with a space where favorite_key uses a zero, so n = 9 with "SelName" gives
// "User10SelName" without padding.
std::u16string driver_value(int n, const char16_t* suffix) {
  const int number = n + 1;
  std::u16string s = u"User";
  if (number < 10) s += u' ';
  return s + lu::number(number) + suffix;
}

// The value names of favourite n: name, comment, flag and device mode.
struct FavoriteValues {
  std::u16string name, comment, flag, devmode;
};
FavoriteValues favorite_values(CTzLuInst& e, int n) {
  // Outside the TIFF drivers each favourite has a key to itself, so fixed names are enough. The
  // TIFF drivers put all favourites in one key, and there the number has to be part of each value
  // name.
  if (!driver_values(e)) return {u"Name", u"Comment", u"Flag", u"DEVMODE"};
  return {driver_value(n, u"SelName"), driver_value(n, u"SelComment"), driver_value(n, u"SelFlag"),
          driver_value(n, u"DEVMODE")};
}

// The key that holds favourite n's values under the per-user key.
std::u16string favorite_place(CTzLuInst& e, int n) { return driver_values(e) ? u"Favorite" : favorite_key(n); }

// One list for the whole process, not one per CTzLuInst. GetUserSettingNum fills it and
// SaveUserSetting looks names up in it by position, so a position means something only after the
// count has been taken.
CStringList& user_setting_keys() {
  static CStringList list;
  return list;
}

// A stored text: whole UTF-16 characters ending with the one terminator.
bool is_text(const std::vector<BYTE>& v) {
  if (v.size() < 2 || v.size() % 2) return false;
  // Stops before the last character, which has to be the terminator. An earlier zero is refused
  // because split_names would end the text there and misread the rest. A lone terminator, the
  // empty text, passes.
  for (size_t i = 0; i + 2 < v.size(); i += 2)
    if (v[i] == 0 && v[i + 1] == 0) return false;
  return v[v.size() - 2] == 0 && v[v.size() - 1] == 0;
}

// Two stored texts and a 32-bit value: the record of a favourite's or a user
// setting's names. The loader finds the texts by their terminators, so a
// value that is no terminated text, or a flag of another length, is refused.
int save_names(CTzLuInst& e, HKEY key, const WCHAR* first, const WCHAR* second, const WCHAR* flag,
               const WCHAR* folder, const std::u16string& file, DWORD& count) {
  // Cleared first, so each refusal below leaves a count of zero.
  count = 0;
  std::vector<BYTE> all, v;
  DWORD type = 0;
  // The order here is the file's layout: first text, second text, flag. The name "A" with an empty
  // comment takes 4 + 2 + 4 = 10 bytes.
  for (const WCHAR* name : {first, second}) {
    if (QueryValue(key, name, &type, v) != ERROR_SUCCESS || !is_text(v)) return 0;
    all.insert(all.end(), v.begin(), v.end());
  }
  // Only the length is tested, not the registry type.
  if (QueryValue(key, flag, &type, v) != ERROR_SUCCESS || v.size() != 4) return 0;
  all.insert(all.end(), v.begin(), v.end());
  if (!WriteItem(e, folder, file.c_str(), all.data(), all.size(), false)) return 0;
  count = static_cast<DWORD>(all.size());
  return 1;
}

// The two texts and the flag of a names record; false when the texts'
// terminators and the flag do not fill the record exactly.
bool split_names(const std::vector<BYTE>& data, std::u16string (&texts)[2], DWORD& flag) {
  // Walks the record by its terminators. For the 10-byte record of "A" and an empty text, the
  // first pass leaves `at` at 4 and the second at 6, and 6 + 4 matches the size.
  size_t at = 0;
  for (auto& t : texts) {
    t.clear();
    for (; at + 1 < data.size(); at += 2) {
      // Characters are stored low byte first.
      const char16_t c = static_cast<char16_t>(data[at] | data[at + 1] << 8);
      if (c == 0) break;
      t += c;
    }
    // Steps over the terminator. When a text ran to the end without one, this moves `at` past the
    // data, and the size test below then fails.
    at += 2;
  }
  // Also keeps the copy below in bounds: it is reached only when exactly four bytes remain.
  if (at + 4 != data.size()) return false;
  std::memcpy(&flag, data.data() + at, 4);
  return true;
}

// Counterpart of save_names. A count of zero means nothing was saved, which succeeds and leaves
// the registry values as they are. The record is split completely before the first value is
// written.
int load_names(CTzLuInst& e, HKEY key, const WCHAR* first, const WCHAR* second, const WCHAR* flag,
               const WCHAR* folder, const std::u16string& file, DWORD count) {
  if (count == 0) return 1;
  std::vector<BYTE> data;
  if (!ReadItem(e, folder, file.c_str(), count, data)) return 0;
  std::u16string texts[2];
  DWORD f = 0;
  if (!split_names(data, texts, f)) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(e);
  }
  if (!TzLu_SetRegString(key, u"", first, texts[0].c_str()) || !TzLu_SetRegString(key, u"", second, texts[1].c_str()) ||
      !TzLu_SetRegDword(key, u"", flag, f))
    return Fail(e);
  return 1;
}

// One binary value, whole; missing or empty saves nothing.
int save_value(CTzLuInst& e, HKEY key, const WCHAR* name, const WCHAR* folder, const std::u16string& file,
               DWORD& count) {
  // Three outcomes: a missing or empty value succeeds with a count of zero, a value that was read
  // and written succeeds with its size, and any other read or write error returns 0 with the count
  // still zero.
  count = 0;
  std::vector<BYTE> v;
  DWORD type = 0;
  const LONG rc = QueryValue(key, name, &type, v);
  if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && v.empty())) return 1;
  if (rc != ERROR_SUCCESS) return 0;
  if (!WriteItem(e, folder, file.c_str(), v.data(), v.size(), false)) return 0;
  count = static_cast<DWORD>(v.size());
  return 1;
}

int load_value(CTzLuInst& e, HKEY key, const WCHAR* name, const WCHAR* folder, const std::u16string& file,
               DWORD count) {
  // Zero is what save_value reports for a missing value, so there is no file to read and a value
  // already in the registry stays.
  if (count == 0) return 1;
  std::vector<BYTE> v;
  if (!ReadItem(e, folder, file.c_str(), count, v)) return 0;
  if (!TzLu_SetRegData(key, u"", name, v.data(), count)) return Fail(e);
  return 1;
}

// The installed driver's version of the selected model: its data file in
// the version folder of the printer-driver folder.
int installed_version(CTzLuInst& e, WCHAR* version) {
  // Succeeds only with a version text that is not empty, because the text becomes one level of the
  // registry path built by setting_path.
  _TZPRTINS_INFO info{};
  if (!e.GetDataSection(e.InfPath, e.ModelName, &info) || !info.DataFile[0]) return 0;
  WCHAR folder[TZLU_MAX_PATH] = {}, check[TZLU_MAX_PATH] = {}, path[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  // Null server and environment ask for the local machine's own driver folder. The buffer size is
  // given in bytes, not characters.
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed))
    return 0;
  e.GetVersionCheckPath(folder, check);
  if (!TzLu_PathCat(check, info.DataFile, path)) return 0;
  return e.GetDriverVersion(path, version) && version[0] ? 1 : 0;
}

// Without a name this is the key whose subkeys are the settings, as GetUserSettingNum lists them:
// model\UserSetting\version. With the name "flag01" it is that one setting's key below it.
std::u16string setting_path(CTzLuInst& e, const WCHAR* version, std::u16string_view name = {}) {
  std::u16string s = std::u16string(lu::view(e.ModelName)) + u"\\UserSetting\\" + std::u16string(lu::view(version));
  if (!name.empty()) s += u"\\" + std::u16string(name);
  return s;
}

// A backslash would make the name reach into a deeper key, and an empty name would make
// setting_path return the parent of all settings.
bool plain_key_name(std::u16string_view s) { return !s.empty() && s.find(u'\\') == std::u16string_view::npos; }

// The files a favourite's or user setting's load will write from, read and
// checked whole first, so that a bad one fails the step before any of them
// changes the registry. `names` is the names record; a file of `record`
// bytes a record must hold whole records.
struct Planned {
  std::u16string file;
  // Size in bytes taken from the caller's record; zero means there is no file, and the check
  // passes over it.
  DWORD count;
  bool names = false;
  // The default of 1 accepts every count. With 18, a count of 36 passes and 40 is refused because
  // 4 bytes are left over.
  DWORD record = 1;
};
// Nothing read here is handed on: the loaders read the files again. Stops at the first bad file
// and returns 0.
int check_files(CTzLuInst& e, const WCHAR* folder, std::initializer_list<Planned> files) {
  for (const Planned& p : files) {
    if (p.count == 0) continue;
    std::vector<BYTE> data;
    if (!ReadItem(e, folder, p.file.c_str(), p.count, data)) return 0;
    std::u16string texts[2];
    DWORD flag = 0;
    if ((p.names && !split_names(data, texts, flag)) || p.count % p.record) {
      SetLastError(ERROR_INVALID_DATA);
      return Fail(e);
    }
  }
  return 1;
}

}  // namespace

// ---- Favourites ----

int CTzLuInst::GetFavoriteNum(const WCHAR* printer, DWORD* count) {
  // Rows and count are reset before the early returns, so a driver family without favourites, or a
  // printer without a per-user key, reports success with zero.
  ClearFavoriteRows();
  if (count) *count = 0;
  if (!IsFavorite(DrvKind)) return 1;
  Key user;
  if (!OpenUserKey(*this, printer, user)) return 1;
  // `k` is the registry number being probed, so the favourites found are k - 1. Counting ends at
  // the first gap: with 1, 2 and 4 present the result is 2.
  DWORD k = 1;
  if (driver_values(*this)) {
    Key fav;
    if (OpenSubkey(user.h, u"Favorite", fav, false))
      while (k < 1000 && TzLu_IsExistRegValue(fav.h, u"", driver_value(static_cast<int>(k) - 1, u"SelName").c_str()))
        ++k;
    if (count) *count = k - 1;
    return 1;
  }
  for (;; ++k) {
    HKEY fav = nullptr;
    if (RegOpenKeyExW(user.h, favorite_key(static_cast<int>(k) - 1).c_str(), 0, KEY_READ, &fav) != ERROR_SUCCESS)
      break;
    RegCloseKey(fav);
  }
  if (count) *count = k - 1;
  return 1;
}

// Each of the four savers puts the byte count of its file into its own slot of FavoriteInfo:
// names, device mode, paper margins, special page. `out` receives them only when all four succeed;
// on failure it is left untouched.
int CTzLuInst::SaveFavorite(const WCHAR* printer, int n, const WCHAR* folder, TZLU_FAVORITE_INFO* out) {
  std::fill(std::begin(FavoriteInfo), std::end(FavoriteInfo), 0u);
  // A favourite that is not there is recorded as four zeros, so that a
  // caller reusing one record never records the previous one's counts.
  const auto none = [out] {
    if (out) *out = {};
    return 1;
  };
  Key user, fav;
  if (!OpenUserKey(*this, printer, user)) return none();
  if (!OpenSubkey(user.h, favorite_place(*this, n).c_str(), fav, false)) return none();
  // The TIFF drivers share one "Favorite" key, so opening it does not show that favourite n
  // exists; its name value does.
  if (driver_values(*this) && !TzLu_IsExistRegValue(fav.h, u"", favorite_values(*this, n).name.c_str()))
    return none();
  if (!SaveFavoriteSettingQKV(fav.h, n, folder) || !SaveFavoriteDevModeQKV(fav.h, n, folder) ||
      !SaveFavoritePaperMarginQKV(fav.h, n, folder) || !SaveFavoriteSpecialPage(fav.h, n, folder))
    return 0;
  if (out) *out = {FavoriteInfo[0], FavoriteInfo[1], FavoriteInfo[2], FavoriteInfo[3]};
  // Comes last, while FavoriteInfo still holds the counts of favourite n.
  SetFavoriteFilesInfo(n);
  return 1;
}

// The counts go into FavoriteInfo first because the four loaders take theirs from there. Without a
// record they are all zero and every loader returns success without reading a file.
int CTzLuInst::LoadFavorite(const WCHAR* printer, int n, const WCHAR* folder, const TZLU_FAVORITE_INFO* in) {
  if (in) {
    FavoriteInfo[0] = in->Favorite;
    FavoriteInfo[1] = in->DevMode;
    FavoriteInfo[2] = in->PaperMargin;
    FavoriteInfo[3] = in->SpecialPage;
  } else {
    std::fill(std::begin(FavoriteInfo), std::end(FavoriteInfo), 0u);
  }
  const bool values = driver_values(*this);
  // The range is tested first, so an index outside 0 to 998 never gets as far as a file name. For
  // the TIFF drivers the margin and special page counts are passed as zero, matching the loaders
  // that ignore them.
  if (n < 0 || n > 998 ||
      !check_files(*this, folder,
                   {{NumberedName(u"FAVORITE_", n), FavoriteInfo[0], true},
                    {NumberedName(u"DEVMODE_", n), FavoriteInfo[1]},
                    {NumberedName(u"PAPERMARGIN_", n), values ? 0 : FavoriteInfo[2], false, kMarginRecord},
                    {NumberedName(u"SPECIALPAGE_", n), values ? 0 : FavoriteInfo[3]}}))
    return 0;
  Key user, fav;
  if (!OpenUserKey(*this, printer, user)) return 0;
  if (!OpenSubkey(user.h, favorite_place(*this, n).c_str(), fav, true)) return 0;
  // Runs in slot order and stops at the first failure; values written by the earlier loaders stay
  // in the registry.
  return LoadFavoriteSettingQKV(fav.h, n, folder) && LoadFavoriteDevModeQKV(fav.h, n, folder) &&
                 LoadFavoritePaperMarginQKV(fav.h, n, folder) && LoadFavoriteSpecialPage(fav.h, n, folder)
             ? 1
             : 0;
}

// FavoriteInfo[0] is passed by reference, so save_names itself sets the slot that SaveFavorite
// reports.
int CTzLuInst::SaveFavoriteSettingQKV(HKEY fav, int n, const WCHAR* folder) {
  const FavoriteValues v = favorite_values(*this, n);
  return save_names(*this, fav, v.name.c_str(), v.comment.c_str(), v.flag.c_str(), folder,
                    NumberedName(u"FAVORITE_", n), FavoriteInfo[0]);
}

int CTzLuInst::LoadFavoriteSettingQKV(HKEY fav, int n, const WCHAR* folder) {
  const FavoriteValues v = favorite_values(*this, n);
  return load_names(*this, fav, v.name.c_str(), v.comment.c_str(), v.flag.c_str(), folder,
                    NumberedName(u"FAVORITE_", n), FavoriteInfo[0]);
}

// A favourite without a device mode is still saved; its slot is simply zero.
int CTzLuInst::SaveFavoriteDevModeQKV(HKEY fav, int n, const WCHAR* folder) {
  return save_value(*this, fav, favorite_values(*this, n).devmode.c_str(), folder, NumberedName(u"DEVMODE_", n),
                    FavoriteInfo[1]);
}

int CTzLuInst::LoadFavoriteDevModeQKV(HKEY fav, int n, const WCHAR* folder) {
  return load_value(*this, fav, favorite_values(*this, n).devmode.c_str(), folder, NumberedName(u"DEVMODE_", n),
                    FavoriteInfo[1]);
}

// The TIFF drivers keep no paper margins or special pages per favourite:
// their files stay empty, and counts for them have no place to go.
int CTzLuInst::SaveFavoritePaperMarginQKV(HKEY fav, int n, const WCHAR* folder) {
  // Cleared before the early returns, so a favourite without margins reports zero whatever was
  // saved before it.
  FavoriteInfo[2] = 0;
  if (driver_values(*this) || !TzLu_IsExistReg(fav, kMarginKey)) return 1;
  Key margins;
  std::vector<std::u16string> names;
  if (!OpenSubkey(fav, kMarginKey, margins, false) || !ValueNames(margins.h, names)) return 0;
  std::vector<BYTE> file, v;
  for (const auto& name : names) {
    DWORD type = 0;
    if (QueryValue(margins.h, name.c_str(), &type, v) != ERROR_SUCCESS || v.empty()) return 0;
    // Skips the "Num" count, which the loader writes anew from the number of records.
    if (type == REG_DWORD) continue;
    // The record has no length of its own: the loader takes 16 bytes after
    // a paper number, so anything else would come back torn.
    unsigned paper = 0;
    // Five digits are enough for 65535, the largest number that fits the two bytes. Five digits
    // can still exceed it, as 70000 does, so the range is tested separately below.
    bool number = !name.empty() && name.size() <= 5;
    for (char16_t c : name) {
      number = number && c >= u'0' && c <= u'9';
      paper = paper * 10 + static_cast<unsigned>(c - u'0');
    }
    // One unsuitable value fails the whole save, before anything has been written. `paper` counts
    // only when every character was a digit.
    if (!number || paper > 0xFFFF || v.size() != kMarginBytes) return 0;
    // Low byte first, as the loader puts it together again: paper 9 becomes 09 00 and paper 256
    // becomes 00 01.
    file.push_back(static_cast<BYTE>(paper & 0xFF));
    file.push_back(static_cast<BYTE>(paper >> 8));
    file.insert(file.end(), v.begin(), v.end());
  }
  // A key with nothing but DWORD values yields no file and a count of zero, which still is
  // success.
  if (file.empty()) return 1;
  if (!WriteItem(*this, folder, NumberedName(u"PAPERMARGIN_", n).c_str(), file.data(), file.size(), false)) return 0;
  FavoriteInfo[2] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadFavoritePaperMarginQKV(HKEY fav, int n, const WCHAR* folder) {
  const DWORD count = FavoriteInfo[2];
  if (count == 0 || driver_values(*this)) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, NumberedName(u"PAPERMARGIN_", n).c_str(), count, file)) return 0;
  // The loop below reads 18 bytes at each step, so a count that is not a multiple of 18 would take
  // it past the end.
  if (count % kMarginRecord) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Key margins;
  if (!OpenSubkey(fav, kMarginKey, margins, true)) return Fail(*this);
  DWORD records = 0;
  // With a count of 36 the records start at 0 and 18, and `records` ends at 2, the value stored as
  // "Num".
  for (DWORD at = 0; at < count; at += kMarginRecord, ++records) {
    const unsigned paper = file[at] | file[at + 1] << 8;
    // The paper number becomes the value name again, and the 16 bytes after it become the data.
    if (!TzLu_SetRegData(margins.h, u"", lu::number(paper).c_str(), file.data() + at + 2, kMarginBytes))
      return Fail(*this);
  }
  if (!TzLu_SetRegDword(margins.h, u"", u"Num", records)) return Fail(*this);
  return 1;
}

// Two registry values describe the page data: its size and the bytes. No size, or a size of zero,
// means there is nothing to save; a size that differs from the real length of the bytes is a
// failure.
int CTzLuInst::SaveFavoriteSpecialPage(HKEY fav, int n, const WCHAR* folder) {
  FavoriteInfo[3] = 0;
  DWORD size = 0;
  if (driver_values(*this)) return 1;
  if (QueryDword(fav, TZLU_VAL_SPINFOSIZE, &size) != ERROR_SUCCESS || size == 0) return 1;
  std::vector<BYTE> v;
  DWORD type = 0;
  if (QueryValue(fav, TZLU_VAL_SPINFO, &type, v) != ERROR_SUCCESS || v.size() != size) return 0;
  if (!WriteItem(*this, folder, NumberedName(u"SPECIALPAGE_", n).c_str(), v.data(), v.size(), false)) return 0;
  FavoriteInfo[3] = size;
  return 1;
}

int CTzLuInst::LoadFavoriteSpecialPage(HKEY fav, int n, const WCHAR* folder) {
  const DWORD count = FavoriteInfo[3];
  // A count recorded for another driver family is ignored with success when the driver is a TIFF
  // one.
  if (count == 0 || driver_values(*this)) return 1;
  std::vector<BYTE> v;
  if (!ReadItem(*this, folder, NumberedName(u"SPECIALPAGE_", n).c_str(), count, v)) return 0;
  if (!TzLu_SetRegDword(fav, u"", TZLU_VAL_SPINFOSIZE, count)) Fail(*this);
  if (!TzLu_SetRegData(fav, u"", TZLU_VAL_SPINFO, v.data(), count)) return Fail(*this);
  return 1;
}

// ---- Per-user settings of the Qrl2 drivers ----

int CTzLuInst::GetUserSettingNum(DWORD* count) {
  // The shared list is emptied before anything can fail, so positions from an earlier model cannot
  // be used by mistake.
  CStringList& keys = user_setting_keys();
  keys.RemoveAll();
  ClearUserRows();
  if (count) *count = 0;
  if (!IsQrl2Driver(DrvKind)) return 1;
  WCHAR version[TZLU_MAX_PATH] = {};
  // For a Qrl2 driver an unknown version is a failure, whereas other families have returned
  // success with zero by now.
  if (!installed_version(*this, version)) return 0;
  Key key;
  if (!TzLu_OpenRegQrl2Driver(setting_path(*this, version).c_str(), &key.h, IsQwProduct(DrvKind)) || !key.h) return 0;
  for (DWORD i = 0;; ++i) {
    WCHAR name[TZLU_MAX_PATH];
    // Has to be set again on each turn, because RegEnumKeyExW replaces it with the length of the
    // name it found.
    DWORD chars = TZLU_MAX_PATH;
    const LONG rc = RegEnumKeyExW(key.h, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return 0;
    keys.AddTail(std::u16string_view(name, chars));
  }
  // The n given to SaveUserSetting is a position in this sorted list, not the order in which the
  // registry lists the keys.
  SortStringList(keys);
  if (count) *count = static_cast<DWORD>(keys.GetCount());
  return 1;
}

int CTzLuInst::SaveUserSetting(int n, const WCHAR* folder, TZLU_USERSETTING_INFO* out) {
  std::fill(std::begin(UserSettingInfo), std::end(UserSettingInfo), 0u);
  WCHAR version[TZLU_MAX_PATH] = {};
  if (!installed_version(*this, version)) return 0;
  const CStringList& keys = user_setting_keys();
  // Before GetUserSettingNum has filled the list it is empty, and every n is refused.
  if (n < 0 || static_cast<size_t>(n) >= keys.GetCount()) return 0;
  const std::u16string name = keys.GetAt(static_cast<size_t>(n));
  if (!plain_key_name(name)) return 0;
  Key key;
  if (!TzLu_OpenRegQrl2Driver(setting_path(*this, version, name).c_str(), &key.h, IsQwProduct(DrvKind)) || !key.h) {
    // Recorded as four zeros, as a missing favourite is.
    if (out) *out = {};
    return 1;
  }
  if (!SaveUserSettingQrl2(key.h, n, folder) || !SaveUserDefaultDevModeQrl2(key.h, n, folder)) return 0;
  // The last two slots depend on the system kind: printer data is saved only under NtKind and the
  // font table only under NineX. A slot that does not apply keeps the zero set at the start.
  if (NtKind(*this) && !SaveUserPrinterDataQrl2_NT(key.h, n, folder)) return 0;
  if (NineX(*this) && !SaveUserFontSubTableQrl2_95(key.h, n, folder)) return 0;
  if (out) *out = {UserSettingInfo[0], UserSettingInfo[1], UserSettingInfo[2], UserSettingInfo[3]};
  SetUserFilesInfo(n);
  return 1;
}

int CTzLuInst::LoadUserSetting(int n, const WCHAR* folder, const TZLU_USERSETTING_INFO* in) {
  if (in) {
    UserSettingInfo[0] = in->UserSetting;
    UserSettingInfo[1] = in->DevMode;
    UserSettingInfo[2] = in->PrinterData;
    UserSettingInfo[3] = in->Font;
  } else {
    std::fill(std::begin(UserSettingInfo), std::end(UserSettingInfo), 0u);
  }
  // Up to 98, so the key number n + 1 built below stays within two digits. Counts that do not
  // apply to this system kind are passed as zero, so their files are not asked for.
  if (n < 0 || n > 98 ||
      !check_files(*this, folder,
                   {{NumberedName(u"USERSETTING_", n), UserSettingInfo[0], true},
                    {NumberedName(u"USERDEVMODE_", n), UserSettingInfo[1]},
                    {NumberedName(u"PRINTERDATA_", n), NtKind(*this) ? UserSettingInfo[2] : 0},
                    {NumberedName(u"FONT_", n), NineX(*this) ? UserSettingInfo[3] : 0}}))
    return 0;
  _TZPRTINS_INFO info{};
  if (!GetDataSection(InfPath, ModelName, &info) || !info.DataFile[0]) return 0;
  // The version of the driver being set up: its data file in the setup
  // folder, expanded from its compressed form when only that is there.
  WCHAR path[TZLU_MAX_PATH] = {};
  std::u16string temp;
  if (!TzLu_PathCat(InfDir, info.DataFile, path)) return 0;
  if (!TzLu_IsExistFile(path)) {
    // `temp` is set only when the data file had to be copied out first; it then takes the place of
    // `path` for reading the version.
    temp = Copy(InfDir, u"", info.DataFile, info.DataFile);
    if (temp.empty()) return 0;
    lu::copy(path, temp);
  }
  WCHAR version[TZLU_MAX_PATH] = {};
  const int got = GetDriverVersion(path, version);
  // Deleted before the version is tested, so a failed read leaves no temporary file either.
  if (!temp.empty()) DeleteFileW(temp.c_str());
  if (!got || !version[0]) return 0;
  // The key name comes from the position, not from the name the setting had when it was saved: n =
  // 0 becomes "flag01" and n = 11 becomes "flag12".
  std::u16string flag = u"flag";
  if (n + 1 < 10) flag += u'0';
  flag += lu::number(n + 1);
  Key key;
  // The path carries the version of the driver being set up, so settings saved under another
  // version end up where the new driver's version has its own.
  if (!TzLu_OpenRegQrl2Driver(setting_path(*this, version, flag).c_str(), &key.h, IsQwProduct(DrvKind)) || !key.h)
    return 0;
  if (!LoadUserSettingQrl2(key.h, n, folder) || !LoadUserDefaultDevModeQrl2(key.h, n, folder)) return 0;
  if (NtKind(*this) && !LoadUserPrinterDataQrl2_NT(key.h, n, folder)) return 0;
  if (NineX(*this) && !LoadUserFontSubTableQrl2_95(key.h, n, folder)) return 0;
  return 1;
}

// The same layout as a favourite's names file, with "ReadOnly" as the four-byte flag. A setting
// lacking any of the three values fails to save.
int CTzLuInst::SaveUserSettingQrl2(HKEY key, int n, const WCHAR* folder) {
  return save_names(*this, key, u"PrintName", u"Comment", u"ReadOnly", folder, NumberedName(u"USERSETTING_", n),
                    UserSettingInfo[0]);
}

int CTzLuInst::LoadUserSettingQrl2(HKEY key, int n, const WCHAR* folder) {
  return load_names(*this, key, u"PrintName", u"Comment", u"ReadOnly", folder, NumberedName(u"USERSETTING_", n),
                    UserSettingInfo[0]);
}

int CTzLuInst::SaveUserDefaultDevModeQrl2(HKEY key, int n, const WCHAR* folder) {
  return save_value(*this, key, u"DevMode", folder, NumberedName(u"USERDEVMODE_", n), UserSettingInfo[1]);
}

int CTzLuInst::LoadUserDefaultDevModeQrl2(HKEY key, int n, const WCHAR* folder) {
  return load_value(*this, key, u"DevMode", folder, NumberedName(u"USERDEVMODE_", n), UserSettingInfo[1]);
}

// Called by SaveUserSetting only under NtKind. A missing value counts as nothing to save, not as
// an error.
int CTzLuInst::SaveUserPrinterDataQrl2_NT(HKEY key, int n, const WCHAR* folder) {
  return save_value(*this, key, u"PrinterData", folder, NumberedName(u"PRINTERDATA_", n), UserSettingInfo[2]);
}

int CTzLuInst::LoadUserPrinterDataQrl2_NT(HKEY key, int n, const WCHAR* folder) {
  return load_value(*this, key, u"PrinterData", folder, NumberedName(u"PRINTERDATA_", n), UserSettingInfo[2]);
}

int CTzLuInst::SaveUserFontSubTableQrl2_95(HKEY key, int n, const WCHAR* folder) {
  UserSettingInfo[3] = 0;
  DWORD size = 0;
  // Despite its name, the number is used as the table's length in bytes: it has to equal the size
  // of "FontSubstTable", and the loader writes the file's byte count back into it.
  if (QueryDword(key, u"FontSubstTableNum", &size) != ERROR_SUCCESS || size == 0) return 1;
  std::vector<BYTE> v;
  DWORD type = 0;
  if (QueryValue(key, u"FontSubstTable", &type, v) != ERROR_SUCCESS || v.size() != size) return 0;
  if (!WriteItem(*this, folder, NumberedName(u"FONT_", n).c_str(), v.data(), v.size(), false)) return 0;
  UserSettingInfo[3] = size;
  return 1;
}

int CTzLuInst::LoadUserFontSubTableQrl2_95(HKEY key, int n, const WCHAR* folder) {
  const DWORD count = UserSettingInfo[3];
  if (count == 0) return 1;
  std::vector<BYTE> v;
  if (!ReadItem(*this, folder, NumberedName(u"FONT_", n).c_str(), count, v)) return 0;
  // The table goes in before its length, so a failed table write does not leave a new length
  // beside an old table.
  if (!TzLu_SetRegData(key, u"", u"FontSubstTable", v.data(), count)) return Fail(*this);
  if (!TzLu_SetRegDword(key, u"", u"FontSubstTableNum", count)) return Fail(*this);
  return 1;
}

// ---- The per-user settings record ----

int CTzLuInst::SaveUserSettingInfo(const WCHAR* printer, const WCHAR* folder) {
  // Stays zero on every failure below, and LoadUserSettingInfo takes zero as nothing to load.
  FileSizeInfo[kUserSettingInfo] = 0;
  Key user;
  if (!TzLu_OpenRegPrnID(printer, &user.h, IsQwProduct(DrvKind)) || !user.h) return 0;
  std::vector<BYTE> v;
  DWORD type = 0;
  // Stricter than save_value: here a missing or empty value is a failure, not an empty success.
  if (QueryValue(user.h, TZLU_VAL_USERSETTINGINFO, &type, v) != ERROR_SUCCESS || v.empty()) return 0;
  if (!WriteItem(*this, folder, FileName(kUserSettingInfo), v.data(), v.size(), false)) return 0;
  FileSizeInfo[kUserSettingInfo] = static_cast<DWORD>(v.size());
  return 1;
}

int CTzLuInst::LoadUserSettingInfo(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kUserSettingInfo];
  if (count == 0) return 1;
  std::vector<BYTE> v;
  // The file is read before the printer's key is opened, so an unreadable file leaves the registry
  // untouched.
  if (!ReadItem(*this, folder, FileName(kUserSettingInfo), count, v)) return 0;
  Key user;
  if (!TzLu_OpenRegPrnID(printer, &user.h, IsQwProduct(DrvKind)) || !user.h) return Fail(*this);
  if (!TzLu_SetRegData(user.h, u"", TZLU_VAL_USERSETTINGINFO, v.data(), count)) return Fail(*this);
  return 1;
}
