// Printer data, font substitution tables and non-device data in the settings
// folder, and the Qrl2 user forms that restored printer data defines.
#include <cstring>

#include "lu/registry.h"
#include "lu/tzluinst.h"
#include "platform/winspool.h"
#include "platform/wsprintf.h"
#include "settings.h"
#include "wide.h"

using namespace lu::store;

namespace {

// The form sizes of the Qrl2 printer data: five widths, then five heights.
constexpr size_t kFormSizesAt = 1156;
constexpr size_t kFormSizesEnd = 1196;

int open_data(const WCHAR* printer, Key& key) { return TzLu_OpenRegPrinterDriverData(printer, &key.h); }

DWORD dword_at(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// One value sized by its size value, the 9x form.
int save_one(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const WCHAR* sizeName, const WCHAR* name,
             int entry, bool exact) {
  e.FileSizeInfo[entry] = 0;
  Key key;
  if (!open_data(printer, key)) return 0;
  DWORD size = 0;
  if (QueryDword(key.h, sizeName, &size) != ERROR_SUCCESS) return 1;
  if (exact && size == 0) return 1;
  std::vector<BYTE> data;
  DWORD type = 0;
  if (QueryValue(key.h, name, &type, data) != ERROR_SUCCESS) return 0;
  if (exact ? data.size() != size : data.size() > size) return 0;
  if (!WriteItem(e, folder, FileName(entry), data.data(), data.size())) return 0;
  e.FileSizeInfo[entry] = static_cast<DWORD>(data.size());
  return 1;
}

int load_one(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const WCHAR* sizeName, const WCHAR* name,
             int entry) {
  const DWORD count = e.FileSizeInfo[entry];
  if (count == 0) return 1;
  std::vector<BYTE> data;
  if (!ReadItem(e, folder, FileName(entry), count, data)) return 0;
  Key key;
  if (!open_data(printer, key)) return Fail(e);
  if (!TzLu_SetRegData(key.h, u"", name, data.data(), count)) return Fail(e);
  if (!TzLu_SetRegDword(key.h, u"", sizeName, count)) return Fail(e);
  return 1;
}

}  // namespace

int CTzLuInst::SavePrinterData(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kPrinterData] = 0;
  Key key;
  if (!open_data(printer, key)) return 0;
  return SaveChunked(*this, key.h, u"PrinterDataSize", u"PrinterData", folder, kPrinterData);
}

int CTzLuInst::LoadPrinterData(const WCHAR* printer, const WCHAR* folder) {
  if (FileSizeInfo[kPrinterData] == 0) return 1;
  std::vector<BYTE> restored;
  {
    Key key;
    if (!open_data(printer, key)) return Fail(*this);
    if (!LoadChunked(*this, key.h, u"PrinterDataSize", u"PrinterData", folder, kPrinterData, &restored)) return 0;
  }
  if (IsQrl2Driver(DrvKind) && NtKind(*this))
    return LoadDefinePaper_NT(printer, restored.data(), static_cast<DWORD>(restored.size()));
  return 1;
}

int CTzLuInst::SavePrinterData_95(const WCHAR* printer, const WCHAR* folder) {
  return save_one(*this, printer, folder, u"PrinterDataSize", u"PrinterData", kPrinterData, false);
}

int CTzLuInst::LoadPrinterData_95(const WCHAR* printer, const WCHAR* folder) {
  return load_one(*this, printer, folder, u"PrinterDataSize", u"PrinterData", kPrinterData);
}

int CTzLuInst::SaveFontSubTable_NT(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kFont] = 0;
  Key key;
  if (!open_data(printer, key)) return 0;
  return SaveChunked(*this, key.h, u"FontSubTableSize", u"FontSubTable", folder, kFont, true);
}

int CTzLuInst::LoadFontSubTable_NT(const WCHAR* printer, const WCHAR* folder) {
  if (FileSizeInfo[kFont] == 0) return 1;
  Key key;
  if (!open_data(printer, key)) return Fail(*this);
  return LoadChunked(*this, key.h, u"FontSubTableSize", u"FontSubTable", folder, kFont);
}

int CTzLuInst::SaveFontSubTable_95(const WCHAR* printer, const WCHAR* folder) {
  return save_one(*this, printer, folder, u"FontSubTableSize", u"FontSubTable", kFont, true);
}

int CTzLuInst::LoadFontSubTable_95(const WCHAR* printer, const WCHAR* folder) {
  return load_one(*this, printer, folder, u"FontSubTableSize", u"FontSubTable", kFont);
}

int CTzLuInst::SaveNoDevData(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kNonDev] = 0;
  Key key;
  if (!open_data(printer, key)) return 0;
  return SaveChunked(*this, key.h, TZLU_VAL_NDEVSIZE, u"N_Dev", folder, kNonDev);
}

int CTzLuInst::LoadNoDevData(const WCHAR* printer, const WCHAR* folder) {
  if (FileSizeInfo[kNonDev] == 0) return 1;
  Key key;
  if (!open_data(printer, key)) return Fail(*this);
  return LoadChunked(*this, key.h, TZLU_VAL_NDEVSIZE, u"N_Dev", folder, kNonDev);
}

int CTzLuInst::SaveNoDevUser(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kNonDevUser] = 0;
  Key key;
  if (!OpenUserKey(*this, printer, key)) return 0;
  return SaveSized(*this, key.h, TZLU_VAL_NDEVSIZE, TZLU_VAL_NDEV, folder, kNonDevUser);
}

int CTzLuInst::LoadNoDevUser(const WCHAR* printer, const WCHAR* folder) {
  if (FileSizeInfo[kNonDevUser] == 0) return 1;
  Key key;
  if (!OpenUserKey(*this, printer, key)) return Fail(*this);
  return LoadSized(*this, key.h, TZLU_VAL_NDEVSIZE, TZLU_VAL_NDEV, folder, kNonDevUser);
}

int CTzLuInst::LoadDefinePaper_NT(const WCHAR* printer, const BYTE* data, DWORD size) {
  if (!IsQrl2Driver(DrvKind)) return 1;
  // A block this short holds no form sizes.
  if (!data || size < kFormSizesEnd) return 1;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer, &h, &access)) return Fail(*this);
  int ok = 1;
  for (int n = 1; n <= 5 && ok; ++n) {
    const LONG width = static_cast<LONG>(dword_at(data + kFormSizesAt + 4 * (n - 1)));
    const LONG height = static_cast<LONG>(dword_at(data + kFormSizesAt + 20 + 4 * (n - 1)));
    if (width == 0 || height == 0) continue;
    WCHAR format[32] = {}, name[64] = {};
    lu::copy(format, lu::view(FormName), 32);
    if (wnsprintfW(name, 64, format, n) <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      ok = Fail(*this);
      break;
    }
    FORM_INFO_1W form{0, name, {width, height}, {0, 0, width, height}};
    if (!AddFormW(h, 1, reinterpret_cast<BYTE*>(&form)) && GetLastError() != ERROR_FILE_EXISTS) ok = Fail(*this);
    else if (!SetFormW(h, name, 1, reinterpret_cast<BYTE*>(&form))) ok = Fail(*this);
  }
  ClosePrinter(h);
  return ok;
}
