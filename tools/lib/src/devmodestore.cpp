// Device modes in the settings folder: the whole stored value and its three
// parts, the layout check before a load, and the loads through the records
// captured from the target printer.
#include <algorithm>
#include <cstring>

#include "lu/registry.h"
#include "lu/tzluinst.h"
#include "platform/winspool.h"
#include "settings.h"
#include "wide.h"

using namespace lu::store;

namespace {

// Byte offsets of the fields the store reads in a stored device mode.
constexpr size_t kNameAt = 0, kSizeAt = 68, kExtraAt = 70, kPaperAt = 78, kFormAt = 102;
constexpr size_t kNameChars = 32, kFormChars = 32;
constexpr size_t kFieldsEnd = kFormAt + 2 * kFormChars;
constexpr size_t kBackupKeyAt = 934;
constexpr const char16_t* kDefaultDevMode = u"Default DevMode";

WORD word_at(const BYTE* p, size_t at) { return static_cast<WORD>(p[at] | p[at + 1] << 8); }
void put_word(BYTE* p, size_t at, WORD v) {
  p[at] = static_cast<BYTE>(v);
  p[at + 1] = static_cast<BYTE>(v >> 8);
}

struct Printer {
  HANDLE h = nullptr;
  ~Printer() { if (h) ClosePrinter(h); }
  bool open(const WCHAR* name) {
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    return OpenPrinterW(name, &h, &access) != FALSE;
  }
};

// The printer's record at a level in a fresh zero-filled buffer.
BYTE* printer_record(HANDLE h, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(h, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  BYTE* buffer = new BYTE[needed]();
  if (!GetPrinterW(h, level, buffer, needed, &needed)) {
    const DWORD err = GetLastError();
    delete[] buffer;
    SetLastError(err);
    return nullptr;
  }
  return buffer;
}

size_t devmode_length(const DEVMODEW* dm) { return dm ? size_t(dm->dmSize) + dm->dmDriverExtra : 0; }

// The stored "Default DevMode" of the printer: 1 read (empty when there is
// none), 0 when the key or the value cannot be read.
int stored_devmode(const WCHAR* printer, std::vector<BYTE>& out) {
  out.clear();
  Key key;
  if (!TzLu_OpenRegPrinter(printer, &key.h)) return 0;
  DWORD type = 0;
  const LONG rc = QueryValue(key.h, kDefaultDevMode, &type, out);
  if (rc == ERROR_FILE_NOT_FOUND) return 1;
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return 0;
  }
  return 1;
}

// The whole value and its three parts, each file written anew.
int save_four(CTzLuInst& e, const WCHAR* folder, const std::vector<BYTE>& dm, DWORD s, DWORD u, DWORD o, int first) {
  const BYTE* p = dm.data();
  const DWORD lengths[4] = {static_cast<DWORD>(dm.size()), s, u, o};
  const BYTE* starts[4] = {p, p, p + s, p + s + u};
  int last = 1;
  for (int i = 0; i < 4; ++i) {
    e.FileSizeInfo[first + i] = 0;
    last = WriteItem(e, folder, FileName(first + i), starts[i], lengths[i]);
    if (last) e.FileSizeInfo[first + i] = lengths[i];
  }
  return last;
}

}  // namespace

int CTzLuInst::GetDevModeSize(const WCHAR* printer, DWORD* s, DWORD* u, DWORD* o) {
  *s = *u = *o = 0;
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  BYTE* record = printer_record(p.h, 2);
  if (!record) return Fail(*this);
  const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(record)->pDevMode;
  int ok = 0;
  if (dm) {
    const BYTE* b = reinterpret_cast<const BYTE*>(dm);
    const DWORD extra = dm->dmDriverExtra;
    const DWORD core = extra > 10 ? word_at(b, dm->dmSize + 8) : 0;
    // A core part longer than the driver's data is not a layout.
    if (core <= extra) {
      *s = dm->dmSize;
      *u = core;
      *o = extra - core;
      ok = 1;
    }
  }
  delete[] record;
  if (!ok) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  return 1;
}

int CTzLuInst::SaveDefaultDevMode(const WCHAR* printer, const WCHAR* folder) {
  std::vector<BYTE> dm;
  if (!stored_devmode(printer, dm)) return 0;
  if (dm.empty()) return 1;
  DWORD s = 0, u = 0, o = 0;
  if (!GetDevModeSize(printer, &s, &u, &o)) return 0;
  if (size_t(s) + u + o > dm.size()) return 0;
  return save_four(*this, folder, dm, s, u, o, kDevMode);
}

int CTzLuInst::SaveDevModeUser(const WCHAR* printer, const WCHAR* folder) {
  Key key;
  // A user who never set a device mode has no such key: nothing to save.
  if (!TzLu_OpenRegCurrentPrinter(&key.h)) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 0;
  std::vector<BYTE> dm;
  DWORD type = 0;
  const LONG rc = QueryValue(key.h, printer, &type, dm);
  if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && dm.empty())) return 1;
  if (rc != ERROR_SUCCESS) return 0;
  DWORD s = 0, u = 0, o = 0;
  GetDevModeSize(printer, &s, &u, &o);
  if (size_t(s) + u + o > dm.size()) s = u = o = 0;
  return save_four(*this, folder, dm, s, u, o, kDevModeUser);
}

int CTzLuInst::SaveCurrentLocalDevMode(const WCHAR* printer) {
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  BYTE* two = printer_record(p.h, 2);
  if (!two) return Fail(*this);
  delete[] PrinterInfo2;
  PrinterInfo2 = two;
  BYTE* eight = printer_record(p.h, 8);
  if (!eight) return Fail(*this);
  delete[] PrinterInfo8;
  PrinterInfo8 = eight;
  return 1;
}

int CTzLuInst::CheckDevmodeSize(const WCHAR* printer, DWORD savedCount) {
  if (savedCount == 0) return 1;
  Key key;
  if (!TzLu_OpenRegPrinter(printer, &key.h)) return 0;
  std::vector<BYTE> dm;
  DWORD type = 0;
  if (QueryValue(key.h, kDefaultDevMode, &type, dm) != ERROR_SUCCESS || dm.empty()) return 1;
  if (dm.size() < kExtraAt + 2) return 0;
  const DWORD size = word_at(dm.data(), kSizeAt);
  const Family f = FamilyOf(*this);
  if (f == Family::IVqr || f == Family::Vpdl) {
    const DWORD extra = word_at(dm.data(), kExtraAt);
    const DWORD core = extra > 10 && size_t(size) + 10 <= dm.size() ? word_at(dm.data(), size + 8) : 0;
    const DWORD plugin = core <= extra ? extra - core : 0;
    return size == FileSizeInfo[kPublicDevMode] && plugin == FileSizeInfo[kOemDevMode] ? 1 : 0;
  }
  return dm.size() == savedCount && size == FileSizeInfo[kPublicDevMode] ? 1 : 0;
}

namespace {

// Builds the device mode to write: the saved one whole, or for the iVqr and
// VPDL families its standard and plug-in parts spliced into `base`.
int build_devmode(CTzLuInst& e, const WCHAR* printer, const WCHAR* folder, const DEVMODEW* base, bool user,
                  std::vector<BYTE>& d) {
  const Family f = FamilyOf(e);
  const int whole = user ? kDevModeUser : kDevMode;
  const int pub = user ? kPublicDevModeUser : kPublicDevMode;
  const int oem = user ? kOemDevModeUser : kOemDevMode;
  if (f == Family::IVqr || f == Family::Vpdl) {
    const DWORD s = e.FileSizeInfo[pub], o = e.FileSizeInfo[oem];
    if (s == 0 || o == 0 || !base) return 0;
    std::vector<BYTE> standard, plugin;
    if (!ReadItem(e, folder, FileName(pub), s, standard) || !ReadItem(e, folder, FileName(oem), o, plugin)) return 0;
    std::vector<BYTE> stored;
    if (!stored_devmode(printer, stored) || stored.empty()) return 0;
    const size_t l = stored.size();
    // Both parts must fit the target's own device mode.
    if (size_t(s) + o > l || l > devmode_length(base)) {
      SetLastError(ERROR_INVALID_DATA);
      return 0;
    }
    const BYTE* b = reinterpret_cast<const BYTE*>(base);
    d.assign(b, b + l);
    const WORD extra = word_at(d.data(), kExtraAt);
    std::memcpy(d.data(), standard.data(), s);
    std::memcpy(d.data() + l - o, plugin.data(), o);
    put_word(d.data(), kExtraAt, extra);
    return 1;
  }
  const DWORD count = e.FileSizeInfo[whole];
  if (count == 0) return 0;
  return ReadItem(e, folder, FileName(whole), count, d);
}

// The printer's name and its number of the device mode's form.
int name_and_paper(CTzLuInst& e, const WCHAR* printer, std::vector<BYTE>& d, bool paper) {
  if (d.size() < kFieldsEnd) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  const std::u16string_view name = lu::view(printer);
  for (size_t i = 0; i < kNameChars; ++i) put_word(d.data(), kNameAt + 2 * i, i < 31 && i < name.size() ? name[i] : 0);
  if (!paper) return 1;
  WCHAR form[kFormChars + 1] = {};
  for (size_t i = 0; i < kFormChars; ++i) form[i] = word_at(d.data(), kFormAt + 2 * i);
  WCHAR shortName[257] = {};
  lu::copy(shortName, name, 257);
  int number = 0;
  if (!e.GetPaperID(shortName, form, &number)) return 0;
  put_word(d.data(), kPaperAt, static_cast<WORD>(number));
  return 1;
}

}  // namespace

int CTzLuInst::LoadDefaultDevMode(const WCHAR* printer, const WCHAR* folder) {
  if (!PrinterInfo8) return 0;
  DEVMODEW* target = reinterpret_cast<PRINTER_INFO_8W*>(PrinterInfo8)->pDevMode;
  std::vector<BYTE> d;
  if (!target || !build_devmode(*this, printer, folder, target, false, d)) return 0;
  if (!name_and_paper(*this, printer, d, NtKind(*this))) return 0;
  if (d.size() > devmode_length(target)) return 0;
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  std::memcpy(target, d.data(), d.size());
  if (!SetPrinterW(p.h, 8, PrinterInfo8, 0)) return Fail(*this);
  return 1;
}

int CTzLuInst::LoadDevModeUser(const WCHAR* printer, const WCHAR* folder) {
  const Family f = FamilyOf(*this);
  if (f != Family::IVqr && f != Family::Vpdl && FileSizeInfo[kDevModeUser] == 0) return 1;
  if (!PrinterInfo2) return 0;
  DEVMODEW* target = reinterpret_cast<PRINTER_INFO_2W*>(PrinterInfo2)->pDevMode;
  std::vector<BYTE> d;
  if (!target || !build_devmode(*this, printer, folder, target, true, d)) return 0;
  if (!name_and_paper(*this, printer, d, true)) return 0;
  if (d.size() > devmode_length(target)) return 0;
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  std::memcpy(target, d.data(), d.size());
  // The user's own device mode of the printer is its level-9 record.
  PRINTER_INFO_9W mine{target};
  if (!SetPrinterW(p.h, 9, reinterpret_cast<BYTE*>(&mine), 0)) return Fail(*this);
  return 1;
}

int CTzLuInst::GetBackupKey(const WCHAR* printer, WORD* key) {
  std::vector<BYTE> dm;
  if (!stored_devmode(printer, dm)) return 0;
  // A device mode too short to hold the key holds none.
  if (dm.size() < kBackupKeyAt + 2) return 1;
  *key = word_at(dm.data(), kBackupKeyAt);
  return 1;
}

int CTzLuInst::SetBackupKey(const WCHAR* printer, WORD key) {
  std::vector<BYTE> dm;
  if (!stored_devmode(printer, dm)) return 0;
  if (dm.size() < kBackupKeyAt + 2) return 1;
  put_word(dm.data(), kBackupKeyAt, key);
  Key k;
  if (!TzLu_OpenRegPrinter(printer, &k.h)) return 0;
  if (!TzLu_SetRegData(k.h, u"", kDefaultDevMode, dm.data(), static_cast<DWORD>(dm.size()))) return Fail(*this);
  return 1;
}
