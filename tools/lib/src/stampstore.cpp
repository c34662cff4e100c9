// Stamps, paper margins, special pages and TMB information in the settings
// folder. Record files are built whole and checked whole: a save writes them
// in one go and a load writes nothing of a file that does not walk cleanly.
#include <cstring>

#include "lu/registry.h"
#include "lu/tzluinst.h"
#include "settings.h"
#include "wide.h"

using namespace lu::store;

namespace {

constexpr DWORD kStampHeader = 10;
constexpr DWORD kStampName = 80;
constexpr size_t kStampNameChars = kStampName / 2 - 1;

void put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void put16(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
DWORD get32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD get16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// A value name read as a decimal number, as the drivers name their papers.
WORD paper_number(const std::u16string& name) {
  DWORD n = 0;
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    if (n > 0xFFFF) return 0xFFFF;
  }
  return static_cast<WORD>(n);
}

// The length of a QKV-group stamp record's data on this OS kind.
DWORD stamp_length(CTzLuInst& e) {
  if (NineX(e)) return 162;
  return e.IsZelfaxDriver(e.DrvKind) ? 832 : 308;
}

int open_data(const WCHAR* printer, Key& key) { return TzLu_OpenRegPrinterDriverData(printer, &key.h); }

// Value length and type, or the failure.
LONG value_info(HKEY key, const std::u16string& name, DWORD* type, DWORD* size) {
  return RegQueryValueExW(key, name.c_str(), nullptr, type, nullptr, size);
}

// Binary values of a key as "length, [paper,] data" records; 0 when a value
// cannot be read.
int binary_records(HKEY key, bool withPaper, std::vector<BYTE>& out) {
  std::vector<std::u16string> names;
  if (!ValueNames(key, names)) return 0;
  for (const auto& name : names) {
    DWORD type = 0, size = 0;
    if (value_info(key, name, &type, &size) != ERROR_SUCCESS || size == 0) return 0;
    if (type != REG_BINARY) continue;
    std::vector<BYTE> data;
    if (QueryValue(key, name.c_str(), &type, data) != ERROR_SUCCESS || data.empty()) return 0;
    if (out.size() + data.size() + 6 > kItemCap) return 0;
    put32(out, static_cast<DWORD>(data.size()));
    if (withPaper) put16(out, paper_number(name));
    out.insert(out.end(), data.begin(), data.end());
  }
  return 1;
}

struct Record {
  DWORD at, size;
  WORD paper;
};

// Walks "length, [paper,] data" records: every one within the file, the
// last one ending it.
bool walk_records(const std::vector<BYTE>& file, bool withPaper, std::vector<Record>& out) {
  const size_t head = withPaper ? 6 : 4;
  size_t at = 0;
  while (at < file.size()) {
    if (file.size() - at < head) return false;
    const DWORD size = get32(file.data() + at);
    if (size > file.size() - at - head) return false;
    out.push_back({static_cast<DWORD>(at + head), size, withPaper ? get16(file.data() + at + 4) : WORD(0)});
    at += head + size;
  }
  return true;
}

}  // namespace

int CTzLuInst::SaveStampsQKV(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kStamps] = 0;
  RemoveItem(folder, FileName(kStamps));
  Key user, others;
  if (!OpenUserKey(*this, printer, user)) return 1;
  if (!OpenSubkey(user.h, u"Stamps\\Others", others, false)) return 1;
  BYTE header[kStampHeader] = {};
  DWORD type = 0, size = kStampHeader;
  if (RegQueryValueExW(others.h, u"Stamp Version", nullptr, &type, header, &size) != ERROR_SUCCESS) return 0;
  std::vector<BYTE> file(header, header + kStampHeader);
  Key stamps;
  if (OpenSubkey(user.h, u"Stamps", stamps, false)) {
    std::vector<std::u16string> names;
    if (!ValueNames(stamps.h, names)) return 0;
    const DWORD r = stamp_length(*this);
    for (const auto& name : names) {
      std::vector<BYTE> data;
      if (QueryValue(stamps.h, name.c_str(), &type, data) != ERROR_SUCCESS || data.empty()) return 0;
      // The loader takes every record as a name field and r bytes.
      if (data.size() != r || name.size() > kStampNameChars) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
      }
      BYTE field[kStampName] = {};
      for (size_t i = 0; i < name.size(); ++i) {
        field[2 * i] = static_cast<BYTE>(name[i]);
        field[2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
      }
      file.insert(file.end(), field, field + kStampName);
      file.insert(file.end(), data.begin(), data.end());
    }
  }
  if (!WriteItem(*this, folder, FileName(kStamps), file.data(), file.size())) return 0;
  FileSizeInfo[kStamps] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadStampsQKV(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kStamps];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kStamps), count, file)) return 0;
  const DWORD r = stamp_length(*this);
  // The whole file is checked before the registry is touched.
  if (count < kStampHeader || (count - kStampHeader) % (kStampName + r) != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  std::vector<std::u16string> names;
  for (DWORD at = kStampHeader; at < count; at += kStampName + r) {
    std::u16string name;
    for (size_t i = 0; i < kStampName / 2; ++i) {
      const WCHAR c = get16(file.data() + at + 2 * i);
      if (c == 0) break;
      name += c;
    }
    if (name.empty() || name.size() > kStampNameChars) {
      SetLastError(ERROR_INVALID_DATA);
      return Fail(*this);
    }
    names.push_back(name);
  }
  WCHAR version[kStampHeader / 2 + 1] = {};
  for (size_t i = 0; i < kStampHeader / 2; ++i) version[i] = get16(file.data() + 2 * i);
  Key user;
  if (!OpenUserKey(*this, printer, user, 0)) return Fail(*this);
  if (!TzLu_SetRegString(user.h, u"Stamps\\Others", u"Stamp Version", version)) return Fail(*this);
  DWORD at = kStampHeader + kStampName;
  for (const auto& name : names) {
    if (!TzLu_SetRegData(user.h, u"Stamps", name.c_str(), file.data() + at, r)) return Fail(*this);
    at += kStampName + r;
  }
  return 1;
}

int CTzLuInst::SaveStampsPCL(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kStamps] = 0;
  Key user, stamps;
  if (!OpenUserKey(*this, printer, user)) return 0;
  if (!OpenSubkey(user.h, u"Stamps", stamps, false)) return 0;
  std::vector<BYTE> file;
  if (!binary_records(stamps.h, false, file)) return 0;
  if (file.empty()) return 1;
  if (!WriteItem(*this, folder, FileName(kStamps), file.data(), file.size(), false)) return 0;
  FileSizeInfo[kStamps] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadStampsPCL(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kStamps];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kStamps), count, file)) return 0;
  std::vector<Record> records;
  if (!walk_records(file, false, records)) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Key user, stamps;
  if (!OpenUserKey(*this, printer, user)) return 0;
  if (!OpenSubkey(user.h, u"Stamps", stamps, true)) return 0;
  int k = 1;
  for (const auto& rec : records) {
    const std::u16string name = u"stamp" + lu::number(k++);
    if (!TzLu_SetRegData(stamps.h, u"", name.c_str(), file.data() + rec.at, rec.size)) return Fail(*this);
  }
  return 1;
}

int CTzLuInst::SaveStampsQrl2(const WCHAR* folder) {
  FileSizeInfo[kStamps] = 0;
  const int qw = IsQwProduct(DrvKind);
  Key base, stamps;
  if (!TzLu_OpenRegQrl2Driver(u"", &base.h, qw)) return 1;
  const std::u16string path = std::u16string(lu::view(ModelName)) + u"\\Stamps";
  if (!OpenSubkey(base.h, path.c_str(), stamps, false)) return 1;
  DWORD number = 0;
  if (QueryDword(stamps.h, u"RegStampNum", &number) != ERROR_SUCCESS || number == 0) return 1;
  DWORD type = 0, b = 0;
  if (RegQueryValueExW(stamps.h, u"RegStamp01", nullptr, &type, nullptr, &b) != ERROR_SUCCESS || b == 0) return 0;
  std::vector<BYTE> file;
  put32(file, b);
  for (DWORD i = 1; i <= number; ++i) {
    WCHAR name[16];
    const std::u16string n = lu::number(i);
    const std::u16string full = u"RegStamp" + (i < 10 ? u"0" + n : n);
    lu::copy(name, full, 16);
    std::vector<BYTE> data;
    // The loader steps by the first stamp's length.
    if (QueryValue(stamps.h, name, &type, data) != ERROR_SUCCESS || data.size() != b) return 0;
    if (file.size() + b > kItemCap) return 0;
    file.insert(file.end(), data.begin(), data.end());
  }
  if (!WriteItem(*this, folder, FileName(kStamps), file.data(), file.size())) return 0;
  FileSizeInfo[kStamps] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadStampsQrl2(const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kStamps];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kStamps), count, file)) return 0;
  // B steps through the file: 0, or one the rest does not hold whole, is no
  // stamp length.
  const DWORD b = count >= 4 ? get32(file.data()) : 0;
  if (b == 0 || b > count - 4 || (count - 4) % b != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Key stamps;
  const std::u16string path = std::u16string(lu::view(ModelName)) + u"\\Stamps";
  if (!TzLu_OpenRegQrl2Driver(path.c_str(), &stamps.h, IsQwProduct(DrvKind))) return 0;
  if (!TzLu_SetRegDword(stamps.h, u"", u"RegStampNum", (count - 4) / b)) return Fail(*this);
  DWORD i = 1;
  for (DWORD at = 4; at < count; at += b, ++i) {
    const std::u16string n = lu::number(i);
    const std::u16string name = u"RegStamp" + (i < 10 ? u"0" + n : n);
    if (!TzLu_SetRegData(stamps.h, u"", name.c_str(), file.data() + at, b)) return Fail(*this);
  }
  return 1;
}

int CTzLuInst::SavePaperMargin(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kPaperMargin] = 0;
  Key user, margins;
  if (!OpenUserKey(*this, printer, user)) return 0;
  if (!OpenSubkey(user.h, TZLU_VAL_PAPERMARGIN, margins, false)) return 1;
  std::vector<BYTE> file;
  if (!binary_records(margins.h, true, file)) return 0;
  if (file.empty()) return 1;
  if (!WriteItem(*this, folder, FileName(kPaperMargin), file.data(), file.size(), false)) return 0;
  FileSizeInfo[kPaperMargin] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadPaperMargin(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kPaperMargin];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kPaperMargin), count, file)) return 0;
  std::vector<Record> records;
  if (!walk_records(file, true, records)) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Key user, margins;
  if (!OpenUserKey(*this, printer, user)) return 0;
  if (!OpenSubkey(user.h, TZLU_VAL_PAPERMARGIN, margins, true)) return 0;
  for (const auto& rec : records) {
    const std::u16string name = lu::number(rec.paper);
    if (!TzLu_SetRegData(margins.h, u"", name.c_str(), file.data() + rec.at, rec.size)) return Fail(*this);
  }
  return 1;
}

namespace {

int save_chunked_data(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const WCHAR* sizeName,
                      const WCHAR* prefix, int entry) {
  e.FileSizeInfo[entry] = 0;
  Key key;
  if (!open_data(printer, key)) return 0;
  return SaveChunked(e, key.h, sizeName, prefix, folder, entry);
}

int load_chunked_data(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const WCHAR* sizeName,
                      const WCHAR* prefix, int entry) {
  if (e.FileSizeInfo[entry] == 0) return 1;
  Key key;
  if (!open_data(printer, key)) return Fail(e);
  return LoadChunked(e, key.h, sizeName, prefix, folder, entry);
}

int save_sized_user(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const WCHAR* sizeName,
                    const WCHAR* name, int entry) {
  e.FileSizeInfo[entry] = 0;
  Key key;
  if (!OpenUserKey(e, printer, key)) return 0;
  return SaveSized(e, key.h, sizeName, name, folder, entry);
}

int load_sized_user(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const WCHAR* sizeName,
                    const WCHAR* name, int entry) {
  if (e.FileSizeInfo[entry] == 0) return 1;
  Key key;
  if (!OpenUserKey(e, printer, key)) return 0;
  return LoadSized(e, key.h, sizeName, name, folder, entry);
}

}  // namespace

int CTzLuInst::SavePaperMarginArray(const WCHAR* printer, const WCHAR* folder) {
  return save_chunked_data(*this, printer, folder, TZLU_VAL_PAPERMARGINARRAYSIZE, u"PaperMarginArray",
                           kPaperMarginArray);
}
int CTzLuInst::LoadPaperMarginArray(const WCHAR* printer, const WCHAR* folder) {
  return load_chunked_data(*this, printer, folder, TZLU_VAL_PAPERMARGINARRAYSIZE, u"PaperMarginArray",
                           kPaperMarginArray);
}
int CTzLuInst::SaveSpecialPage(const WCHAR* printer, const WCHAR* folder) {
  return save_chunked_data(*this, printer, folder, TZLU_VAL_SPINFOSIZE, TZLU_VAL_SPINFO, kSpecialPage);
}
int CTzLuInst::LoadSpecialPage(const WCHAR* printer, const WCHAR* folder) {
  return load_chunked_data(*this, printer, folder, TZLU_VAL_SPINFOSIZE, TZLU_VAL_SPINFO, kSpecialPage);
}
int CTzLuInst::SaveTMBInfo(const WCHAR* printer, const WCHAR* folder) {
  return save_chunked_data(*this, printer, folder, TZLU_VAL_TMBINFOSIZE, TZLU_VAL_TMBINFO, kTmbInfo);
}
int CTzLuInst::LoadTMBInfo(const WCHAR* printer, const WCHAR* folder) {
  return load_chunked_data(*this, printer, folder, TZLU_VAL_TMBINFOSIZE, TZLU_VAL_TMBINFO, kTmbInfo);
}
int CTzLuInst::SaveSpecialPageUser(const WCHAR* printer, const WCHAR* folder) {
  return save_sized_user(*this, printer, folder, TZLU_VAL_SPINFOSIZE, TZLU_VAL_SPINFO, kSpecialPageUser);
}
int CTzLuInst::LoadSpecialPageUser(const WCHAR* printer, const WCHAR* folder) {
  return load_sized_user(*this, printer, folder, TZLU_VAL_SPINFOSIZE, TZLU_VAL_SPINFO, kSpecialPageUser);
}
int CTzLuInst::SaveTMBInfoUser(const WCHAR* printer, const WCHAR* folder) {
  return save_sized_user(*this, printer, folder, TZLU_VAL_TMBINFOSIZE, TZLU_VAL_TMBINFO, kTmbInfoUser);
}
int CTzLuInst::LoadTMBInfoUser(const WCHAR* printer, const WCHAR* folder) {
  return load_sized_user(*this, printer, folder, TZLU_VAL_TMBINFOSIZE, TZLU_VAL_TMBINFO, kTmbInfoUser);
}

int CTzLuInst::SaveTMBInfo_IVQR(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kTmbInfo] = 0;
  Key key, tmb;
  if (!open_data(printer, key)) return 0;
  if (!OpenSubkey(key.h, TZLU_VAL_TMBINFO, tmb, false)) return 1;
  DWORD size = 0;
  if (QueryDword(tmb.h, TZLU_VAL_TMBINFOSIZE, &size) != ERROR_SUCCESS) return 1;
  std::vector<BYTE> data;
  DWORD type = 0;
  if (QueryValue(tmb.h, TZLU_VAL_TMBINFO, &type, data) != ERROR_SUCCESS || data.size() != size) return 0;
  if (!WriteItem(*this, folder, FileName(kTmbInfo), data.data(), data.size())) return 0;
  FileSizeInfo[kTmbInfo] = size;
  return 1;
}

int CTzLuInst::LoadTMBInfo_IVQR(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kTmbInfo];
  if (count == 0) return 1;
  std::vector<BYTE> data;
  if (!ReadItem(*this, folder, FileName(kTmbInfo), count, data)) return 0;
  Key key, tmb;
  if (!open_data(printer, key)) return Fail(*this);
  if (!OpenSubkey(key.h, TZLU_VAL_TMBINFO, tmb, true)) return 0;
  if (!TzLu_SetRegData(tmb.h, u"", TZLU_VAL_TMBINFO, data.data(), count)) return Fail(*this);
  if (!TzLu_SetRegDword(tmb.h, u"", TZLU_VAL_TMBINFOSIZE, count)) return Fail(*this);
  return 1;
}

int CTzLuInst::SaveTMBInfoUser_IVQR(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kTmbInfoUser] = 0;
  Key user, tmb;
  if (!TzLu_OpenRegPrnID_iVqr(printer, &user.h, IsQwProduct(DrvKind)) || !user.h) return 0;
  if (!OpenSubkey(user.h, TZLU_VAL_TMBINFO, tmb, false)) return 1;
  return SaveSized(*this, tmb.h, TZLU_VAL_TMBINFOSIZE, TZLU_VAL_TMBINFO, folder, kTmbInfoUser);
}

int CTzLuInst::LoadTMBInfoUser_IVQR(const WCHAR* printer, const WCHAR* folder) {
  if (FileSizeInfo[kTmbInfoUser] == 0) return 1;
  Key user, tmb;
  if (!TzLu_OpenRegPrnID_iVqr(printer, &user.h, IsQwProduct(DrvKind)) || !user.h) return 0;
  if (!OpenSubkey(user.h, TZLU_VAL_TMBINFO, tmb, true)) return 0;
  return LoadSized(*this, tmb.h, TZLU_VAL_TMBINFOSIZE, TZLU_VAL_TMBINFO, folder, kTmbInfoUser);
}
