// The favourite selection, the QKV group's user forms and the custom sizes
// of the forms database in the settings folder.
#include <cstring>

#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winspool.h"
#include "platform/wsprintf.h"
#include "settings.h"
#include "wide.h"

using namespace lu::store;

namespace {

constexpr int kCustomSizes = 20;
constexpr DWORD kFormRecord = 32;

void put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
DWORD get32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// A text format with one integer, formatted; empty when it is no such format.
std::u16string formatted(const WCHAR* format, int n) {
  WCHAR out[64] = {};
  if (!format || !*format || wnsprintfW(out, 64, format, n) <= 0) return {};
  return out;
}

struct Printer {
  HANDLE h = nullptr;
  ~Printer() { if (h) ClosePrinter(h); }
  bool open(const WCHAR* name) {
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    return OpenPrinterW(name, &h, &access) != FALSE;
  }
};

}  // namespace

std::u16string CTzLuInst::CustomSizeName(int n) {
  WORD lang = GetLangEnv();
  if (lang == 0) lang = UserLangID;
  if (lang == 0) lang = 1033;
  std::u16string text(lu::view(TzLu_GetResString(ResHandle, lang, 503)));
  const bool joined = lang == 1028 || lang == 1041 || lang == 2052 || lang == 3076;
  return text + (joined ? u"" : u" ") + lu::number(n);
}

std::u16string CTzLuInst::UserFormName(int n) {
  UINT id = 557;
  if (GetUserPaperForm(DrvKind) == 2) {
    id = 558;
  } else if (IsTIFFDriver(DrvKind)) {
    return formatted(u"Custom Size%d", n);
  } else if (IsZelfaxDriver(DrvKind)) {
    id = (UserLangID & 0x3FF) == 17 ? 558 : 557;
  }
  WCHAR format[64] = {};
  lu::copy(format, lu::view(TzLu_GetResString(ResHandle, ResLangID, id)), 64);
  return formatted(format, n);
}

int CTzLuInst::UserFormCount() { return IsTIFFDriver(DrvKind) || IsZelfaxDriver(DrvKind) ? 10 : 20; }

int CTzLuInst::SaveFavoriteQKV(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kFavorite] = 0;
  Key user, favorite;
  if (!OpenUserKey(*this, printer, user)) return 1;
  if (!OpenSubkey(user.h, TZLU_VAL_FAVORITE, favorite, false)) return 1;
  std::vector<BYTE> index, version;
  DWORD type = 0;
  LONG rc = QueryValue(favorite.h, TZLU_VAL_USERINDEX, &type, index);
  if (rc == ERROR_FILE_NOT_FOUND) return 1;
  if (rc != ERROR_SUCCESS) return 0;
  if (TzLu_IsExistRegValue(favorite.h, u"", u"DriverVersion")) {
    DWORD size = 0;
    if (RegQueryValueExW(favorite.h, u"DriverVersion", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 1;
    if (QueryValue(favorite.h, u"DriverVersion", &type, version) != ERROR_SUCCESS) return 0;
  }
  std::vector<BYTE> file;
  put32(file, static_cast<DWORD>(index.size()));
  file.insert(file.end(), index.begin(), index.end());
  put32(file, static_cast<DWORD>(version.size()));
  file.insert(file.end(), version.begin(), version.end());
  if (!WriteItem(*this, folder, FileName(kFavorite), file.data(), file.size())) return 0;
  FileSizeInfo[kFavorite] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadFavoriteQKV(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kFavorite];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kFavorite), count, file)) return 0;
  // Two lengths and their bytes, filling the count exactly.
  const DWORD n = count >= 4 ? get32(file.data()) : 0;
  const bool fits = count >= 8 && n <= count - 8;
  const DWORD m = fits ? get32(file.data() + 4 + n) : 0;
  if (!fits || m != count - 8 - n) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Key user;
  if (!OpenUserKey(*this, printer, user, 0)) return Fail(*this);
  if (!TzLu_SetRegData(user.h, TZLU_VAL_FAVORITE, TZLU_VAL_USERINDEX, file.data() + 4, n)) return Fail(*this);
  if (m && !TzLu_SetRegData(user.h, TZLU_VAL_FAVORITE, u"DriverVersion", file.data() + 8 + n, m)) return Fail(*this);
  return 1;
}

int CTzLuInst::SaveFavoriteFile(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kFavorite] = 0;
  Key user, favorite;
  if (!OpenUserKey(*this, printer, user)) return 0;
  if (!OpenSubkey(user.h, TZLU_VAL_FAVORITE, favorite, false)) return 0;
  std::vector<BYTE> index;
  DWORD type = 0;
  if (QueryValue(favorite.h, TZLU_VAL_USERINDEX, &type, index) != ERROR_SUCCESS || index.empty()) return 0;
  if (!WriteItem(*this, folder, FileName(kFavorite), index.data(), index.size(), false)) return 0;
  FileSizeInfo[kFavorite] = static_cast<DWORD>(index.size());
  return 1;
}

int CTzLuInst::LoadFavoriteFile(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kFavorite];
  if (count == 0) return 0;
  std::vector<BYTE> index;
  if (!ReadItem(*this, folder, FileName(kFavorite), count, index)) return 0;
  Key user;
  if (!OpenUserKey(*this, printer, user)) return Fail(*this);
  if (!TzLu_SetRegData(user.h, TZLU_VAL_FAVORITE, TZLU_VAL_USERINDEX, index.data(), count)) return Fail(*this);
  return 1;
}

int CTzLuInst::SaveDefinePaperQKV_NT(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kDefinePaper] = 0;
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  std::vector<BYTE> file;
  const int count = UserFormCount();
  for (int n = 1; n <= count; ++n) {
    const std::u16string name = UserFormName(n);
    DWORD needed = 0;
    // A user form never defined is no failure: it keeps its place as 0 x 0,
    // which the load passes over.
    if (!GetFormW(p.h, name.c_str(), 1, nullptr, 0, &needed) && GetLastError() == ERROR_INVALID_FORM_NAME) {
      put32(file, 0);
      put32(file, 0);
      continue;
    }
    if (needed < sizeof(FORM_INFO_1W)) return Fail(*this);
    std::vector<BYTE> record(needed);
    if (!GetFormW(p.h, name.c_str(), 1, record.data(), needed, &needed)) return Fail(*this);
    FORM_INFO_1W form;
    std::memcpy(&form, record.data(), sizeof form);
    put32(file, static_cast<DWORD>(form.Size.cx));
    put32(file, static_cast<DWORD>(form.Size.cy));
  }
  if (!WriteItem(*this, folder, FileName(kDefinePaper), file.data(), file.size())) return 0;
  FileSizeInfo[kDefinePaper] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadDefinePaperQKV_NT(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kDefinePaper];
  if (count == 0) return 1;
  const int forms = UserFormCount();
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kDefinePaper), count, file)) return 0;
  if (count != DWORD(8 * forms)) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  for (int n = 1; n <= forms; ++n) {
    const LONG width = static_cast<LONG>(get32(file.data() + 8 * (n - 1)));
    const LONG height = static_cast<LONG>(get32(file.data() + 8 * (n - 1) + 4));
    if (width == 0 && height == 0) continue;  // not defined when saved
    std::u16string name = UserFormName(n);
    FORM_INFO_1W form{0, name.data(), {width, height}, {0, 0, width, height}};
    if (!AddFormW(p.h, 1, reinterpret_cast<BYTE*>(&form)) && GetLastError() != ERROR_FILE_EXISTS) return Fail(*this);
    if (!SetFormW(p.h, name.c_str(), 1, reinterpret_cast<BYTE*>(&form))) return Fail(*this);
  }
  return 1;
}

int CTzLuInst::SaveCustomPaperSize(const WCHAR*, const WCHAR* folder) {
  FileSizeInfo[kCustomSize] = 0;
  Key forms;
  if (!TzLu_OpenRegPrinterCustomSize(nullptr, &forms.h)) return 0;
  std::vector<BYTE> file;
  for (int n = 1; n <= kCustomSizes; ++n) {
    std::vector<BYTE> value;
    DWORD type = 0;
    // The image has 32 bytes a size; a value of another length does not fit.
    if (QueryValue(forms.h, CustomSizeName(n).c_str(), &type, value) != ERROR_SUCCESS || value.size() != kFormRecord)
      return 0;
    file.insert(file.end(), value.begin(), value.end());
  }
  if (!WriteItem(*this, folder, FileName(kCustomSize), file.data(), file.size())) return 0;
  FileSizeInfo[kCustomSize] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadCustomPaperSize(const WCHAR*, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kCustomSize];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kCustomSize), count, file)) return 0;
  if (count % kFormRecord != 0 || count > kFormRecord * kCustomSizes) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Key forms;
  if (!TzLu_OpenRegPrinterCustomSize(nullptr, &forms.h)) return Fail(*this);
  for (DWORD at = 0, n = 1; at < count; at += kFormRecord, ++n) {
    if (!TzLu_SetRegData(forms.h, u"", CustomSizeName(static_cast<int>(n)).c_str(), file.data() + at, kFormRecord))
      return Fail(*this);
  }
  return 1;
}
