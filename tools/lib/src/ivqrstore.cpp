// The iVqr family's settings as registry text files, its custom forms, and
// the VPDL family, which carries nothing beyond its device modes.
#include <cstring>

#include "lu/files.h"
#include "lu/regfile.h"
#include "lu/registry.h"
#include "lu/tzluinst.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "settings.h"
#include "trace.h"
#include "wide.h"

using namespace lu::store;

namespace {

constexpr WORD kDcPapers = 2;
constexpr WORD kUserPaper = 256;
constexpr DWORD kFormPrinter = 2;
// A form record starts with three 32-bit values (flags, width, height) at 0, 4 and 8, then the
// name's length in bytes as 16 bits at 12 and two filler bytes; the name itself starts at 16.
// SaveCommonCustomForms and walk_forms must agree on this layout.
constexpr size_t kFormHead = 16;

// Values that hold credentials or account data never leave the machine.
const WCHAR* const kFavoriteLeftOut[] = {u"RetrieveDocName", u"RetrieveDocType", u"MailboxNumber",
                                         u"MailboxPassword"};
const WCHAR* const kNonDevLeftOut[] = {u"RetrieveDocName", u"MailboxPassword"};
const WCHAR* const kUserSettingsLeftOut[] = {
    u"AccountID_Admin", u"AccountIDSelection", u"AccountingSystem", u"AccountMode", u"BillingID_Admin",
    u"BillingIDPassword_Admin", u"JobOwnerName_Admin", u"JobOwnerNamePassword_Admin", u"AccountPopup_Admin",
    u"DisplayPreviousAccountSettings_Admin", u"HideAccountID_Admin", u"HideJobOwnerName_Admin",
    u"SpecifyJobOwnerName_Admin"};

// Taking the array by reference lets the compiler deduce its length, so a count cannot drift from
// its list and a bare pointer does not compile.
template <size_t N>
constexpr int count_of(const WCHAR* const (&)[N]) {
  return static_cast<int>(N);
}

// One registry subkey and the file it goes to. The entry number picks both the file name and the
// slot of FileSizeInfo, so save and load meet through it; a null leftOut exports every value.
struct Export {
  int entry;
  const WCHAR* subkey;
  const WCHAR* const* leftOut;
  int leftOutCount;
};

// In the order of the save and the load, by the key they lie under.
const Export kUserExports[] = {{kStamps, TZLU_VAL_WATERMARK, nullptr, 0},
                               {kCustomForms, TZLU_VAL_CUSTOMFORMS, nullptr, 0}};
const Export kPrinterUserExports[] = {
    {kFavorite, TZLU_VAL_FAVORITE, kFavoriteLeftOut, count_of(kFavoriteLeftOut)},
    {kNonDevUser, TZLU_VAL_NONDEV, kNonDevLeftOut, count_of(kNonDevLeftOut)}};
const Export kDriverDataExports[] = {{kDriverSettings, TZLU_VAL_DRIVERSETTINGS, nullptr, 0},
                                     {kNonDev, TZLU_VAL_NONDEV, kNonDevLeftOut, count_of(kNonDevLeftOut)}};
const Export kPrinterUserSettings[] = {
    {kDriverSettingsUser, TZLU_VAL_DRIVERSETTINGS, kUserSettingsLeftOut, count_of(kUserSettingsLeftOut)}};

// False for a null or empty folder, or when the joined path does not fit; the callers then pass
// over that item.
bool item_path(const WCHAR* folder, int entry, WCHAR* out) {
  return folder && *folder && TzLu_PathCat(folder, FileName(entry), out);
}

// FileSizeInfo receives each file's size in bytes, which load_exports later hands back as proof of
// what was saved. An absent subkey or a failed save leaves 0 there, and the remaining entries are
// still tried.
template <size_t N>
void save_exports(CTzLuInst& e, HKEY key, const WCHAR* folder, const Export (&list)[N]) {
  for (const Export& x : list) {
    WCHAR path[TZLU_MAX_PATH];
    DWORD count = 0;
    e.FileSizeInfo[x.entry] = 0;
    // An earlier save's file goes, so the folder holds what its counts say.
    RemoveItem(folder, FileName(x.entry));
    if (item_path(folder, x.entry, path)) e.SaveRegKey(key, path, x.subkey, &count, x.leftOut, x.leftOutCount);
    e.FileSizeInfo[x.entry] = count;
  }
}

// An entry whose recorded size is 0 is dropped inside LoadRegKey, and a failed one does not stop
// those after it.
template <size_t N>
void load_exports(CTzLuInst& e, HKEY key, const WCHAR* folder, const Export (&list)[N]) {
  for (const Export& x : list) {
    WCHAR path[TZLU_MAX_PATH];
    if (item_path(folder, x.entry, path)) e.LoadRegKey(key, path, x.subkey, e.FileSizeInfo[x.entry]);
  }
}

// Owns one spooler handle and closes it on every way out of the scope. Call open once per object
// and do not copy it: a second open would lose the first handle, and a copy would close the same
// one twice.
struct Printer {
  HANDLE h = nullptr;
  ~Printer() { if (h) ClosePrinter(h); }
  bool open(const WCHAR* name) {
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    return OpenPrinterW(name, &h, &access) != FALSE;
  }
};

// Low byte first whatever the host's byte order: 0x00000102 goes out as 02 01 00 00, and get32
// puts it together again.
void put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// Each byte is widened to DWORD before its shift, as a top byte of 0x80 or more shifted by 24
// would not fit a signed int.
DWORD get32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

struct FormRecord {
  DWORD flags, width, height;
  std::u16string name;
};

// Every record within the count, each name a terminated text of its stated
// length; nothing is taken from a file that fails anywhere.
bool walk_forms(const std::vector<BYTE>& file, std::vector<FormRecord>& out) {
  for (size_t at = 0; at < file.size();) {
    // This also keeps the subtraction in the length check below from wrapping, since at least 16
    // bytes are known to remain.
    if (file.size() - at < kFormHead) return false;
    const BYTE* p = file.data() + at;
    const size_t bytes = size_t(p[12]) | size_t(p[13]) << 8;
    // The length counts the terminator, so it is at least 2, and it is even because the units are
    // 16-bit. A name of two characters has length 6 and makes a record of 22 bytes.
    if (bytes < 2 || bytes % 2 || bytes > file.size() - at - kFormHead) return false;
    std::u16string name(bytes / 2, u'\0');
    std::memcpy(name.data(), p + kFormHead, bytes);
    if (name.back() != 0) return false;
    name.pop_back();
    // An inner NUL would make the spooler see a shorter name than the file states. A length of 2
    // passes the check above but ends here as an empty name.
    if (name.empty() || name.find(u'\0') != std::u16string::npos) return false;
    // Records before a bad one are already in the list when false comes back, so the caller must
    // look at the result before using any.
    out.push_back({get32(p), get32(p + 4), get32(p + 8), std::move(name)});
    at += kFormHead + bytes;
  }
  return true;
}

}  // namespace

int CTzLuInst::SaveRegKey(HKEY key, const WCHAR* path, const WCHAR* subkey, DWORD* count, const WCHAR* const* names,
                          int number) {
  // A missing subkey is a success with nothing to save; count is left untouched, so the caller has
  // to preset it to 0.
  if (!TzLu_IsExistReg(key, subkey)) return 1;
  CRegFile file;
  if (names) file.SetExcludedValues(names, number);
  DWORD size = 0;
  // The size is read back from the finished file, because LoadRegKey compares that same measure
  // before it loads anything.
  if (!file.SaveKey(key, subkey, path) || !file.GetSavedFileSize(path, &size)) {
    if (file.GetError() == static_cast<LONG>(ERROR_NO_UNICODE_TRANSLATION))
      lu::trace("a registry name the ANSI code page cannot hold is not exported", file.GetFailedName());
    // A partly written file must not stay behind, as no count would describe it.
    DeleteFileW(path);
    SetLastError(0);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  if (count) *count = size;
  return 1;
}

int CTzLuInst::LoadRegKey(HKEY key, const WCHAR* path, const WCHAR* subkey, DWORD count) {
  // Zero means the save found nothing, so this ends without touching the last error or calling
  // Fail.
  if (count == 0) return 0;
  // The count is outside input: the file must be the one the save wrote.
  CRegFile file;
  DWORD size = 0;
  if (!file.GetSavedFileSize(path, &size)) return Fail(*this);
  if (size != count || count > kItemCap) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  if (!file.LoadKey(key, subkey, path)) {
    // CRegFile keeps its own error code; it becomes the last error here, as the size check above
    // does with its own, before Fail runs.
    SetLastError(static_cast<DWORD>(file.GetError()));
    return Fail(*this);
  }
  return 1;
}

// Only the two TMB steps can make this answer 0, and they do so before any registry export has
// run. The results of the other steps are not looked at, so one item that cannot be saved does not
// cost the rest.
int CTzLuInst::SaveProperties_iVqr(const WCHAR* printer, const WCHAR* folder) {
  const int qw = IsQwProduct(DrvKind);
  if (LaterNt(*this)) SaveDevModeUser(printer, folder);
  if (LaterNt(*this) && !SaveTMBInfoUser_IVQR(printer, folder)) return 0;
  if (!SaveTMBInfo_IVQR(printer, folder)) return 0;
  {
    Key user;
    if (TzLu_OpenRegUser_iVqr(&user.h, qw) && user.h) save_exports(*this, user.h, folder, kUserExports);
  }
  {
    Key prn;
    if (TzLu_OpenRegPrnID_iVqr(printer, &prn.h, qw) && prn.h) save_exports(*this, prn.h, folder, kPrinterUserExports);
  }
  {
    Key data;
    if (TzLu_OpenRegPrinterDriverData(printer, &data.h) && data.h)
      save_exports(*this, data.h, folder, kDriverDataExports);
  }
  {
    Key prn;
    if (TzLu_OpenRegPrnID_iVqr(printer, &prn.h, qw) && prn.h)
      save_exports(*this, prn.h, folder, kPrinterUserSettings);
  }
  SaveCommonCustomForms(printer, folder);
  SavePrinterData_95(printer, folder);
  SaveFontSubTable_95(printer, folder);
  return 1;
}

// The TMB steps come after the registry files here, unlike in the save. When one fails, the device
// modes and registry settings loaded before it stay in place; nothing is rolled back.
int CTzLuInst::LoadProperties_iVqr(const WCHAR* printer, const WCHAR* folder) {
  const int qw = IsQwProduct(DrvKind);
  LoadDefaultDevMode(printer, folder);
  if (LaterNt(*this)) LoadDevModeUser(printer, folder);
  {
    Key user;
    if (TzLu_OpenRegUser_iVqr(&user.h, qw) && user.h) load_exports(*this, user.h, folder, kUserExports);
  }
  {
    Key prn;
    if (TzLu_OpenRegPrnID_iVqr(printer, &prn.h, qw) && prn.h) load_exports(*this, prn.h, folder, kPrinterUserExports);
  }
  {
    Key data;
    if (TzLu_OpenRegPrinterDriverData(printer, &data.h) && data.h)
      load_exports(*this, data.h, folder, kDriverDataExports);
  }
  {
    Key prn;
    if (TzLu_OpenRegPrnID_iVqr(printer, &prn.h, qw) && prn.h)
      load_exports(*this, prn.h, folder, kPrinterUserSettings);
  }
  if (LaterNt(*this) && !LoadTMBInfoUser_IVQR(printer, folder)) return 0;
  if (!LoadTMBInfo_IVQR(printer, folder)) return 0;
  LoadCommonCustomForms(printer, folder);
  LoadPrinterData_95(printer, folder);
  LoadFontSubTable_95(printer, folder);
  return 1;
}

// The driver's paper numbers serve as 1-based positions in the print server's form list, and the
// custom forms found that way go into one packed file.
int CTzLuInst::SaveCommonCustomForms(const WCHAR* printer, const WCHAR* folder) {
  FileSizeInfo[kCommonCustomForms] = 0;
  // An earlier save's file goes whatever this one finds.
  RemoveItem(folder, FileName(kCommonCustomForms));
  // Without an output buffer the call only returns the number of papers, or -1 on failure; either
  // way a value of 0 or less ends as a success without a file.
  const int papers = DeviceCapabilitiesW(printer, nullptr, kDcPapers, nullptr, nullptr);
  if (papers <= 0) return 1;
  std::vector<WORD> numbers(static_cast<size_t>(papers));
  // The count must repeat, or the list changed between the two calls and the numbers cannot be
  // relied on.
  if (DeviceCapabilitiesW(printer, nullptr, kDcPapers, reinterpret_cast<LPWSTR>(numbers.data()), nullptr) != papers)
    return 1;
  Printer server;
  // A null name opens the local print server, whose form list is the one enumerated below.
  if (!server.open(nullptr)) return Fail(*this);
  DWORD needed = 0, returned = 0;
  // Expected to fail: it only reports the bytes needed for the real call.
  EnumFormsW(server.h, 1, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumFormsW(server.h, 1, buffer.data(), needed, &needed, &returned)) return Fail(*this);
  std::vector<FORM_INFO_1W> forms(returned);
  // Only the structures are copied; their pName pointers still lead into buffer, which must
  // therefore outlive forms.
  if (returned) std::memcpy(forms.data(), buffer.data(), returned * sizeof(FORM_INFO_1W));
  std::vector<BYTE> file;
  int userPapers = 0;
  for (WORD d : numbers) {
    // Only the third and later user-size entries stand for forms of the
    // server's list.
    if (d == kUserPaper && ++userPapers <= 2) continue;
    // With 120 forms, number 120 reads forms[119], while 0 and 121 have no form.
    if (d == 0 || d > forms.size()) continue;
    const FORM_INFO_1W& f = forms[d - 1];
    if (!f.pName) continue;
    if (f.Flags != FORM_USER && !(f.Flags == kFormPrinter && IsPrinterCustomForms(f.pName))) continue;
    const std::u16string_view name = lu::view(f.pName);
    const size_t bytes = (name.size() + 1) * 2;
    // The length field has 16 bits: a name of 32766 characters takes 65534 bytes and fits, one
    // more character gives 65536 and the form is left out.
    if (bytes > 0xFFFF) continue;
    put32(file, f.Flags);
    put32(file, static_cast<DWORD>(f.Size.cx));
    put32(file, static_cast<DWORD>(f.Size.cy));
    file.push_back(static_cast<BYTE>(bytes & 0xFF));
    file.push_back(static_cast<BYTE>(bytes >> 8));
    file.push_back(0);
    file.push_back(0);
    const size_t at = file.size();
    // The zero fill supplies the name's terminator, since the copy below brings only the
    // characters.
    file.resize(at + bytes, 0);
    std::memcpy(file.data() + at, name.data(), name.size() * 2);
  }
  if (file.empty()) return 1;
  if (!WriteItem(*this, folder, FileName(kCommonCustomForms), file.data(), file.size())) return 0;
  // Recorded only once the write has worked, so a nonzero size means that the file is there.
  FileSizeInfo[kCommonCustomForms] = static_cast<DWORD>(file.size());
  return 1;
}

int CTzLuInst::LoadCommonCustomForms(const WCHAR* printer, const WCHAR* folder) {
  const DWORD count = FileSizeInfo[kCommonCustomForms];
  if (count == 0) return 1;
  std::vector<BYTE> file;
  if (!ReadItem(*this, folder, FileName(kCommonCustomForms), count, file)) return 0;
  std::vector<FormRecord> records;
  // The whole file is parsed before the printer is opened, so a broken record anywhere means that
  // no form is added at all.
  if (!walk_forms(file, records)) {
    SetLastError(ERROR_INVALID_DATA);
    return Fail(*this);
  }
  Printer p;
  if (!p.open(printer)) return Fail(*this);
  for (FormRecord& r : records) {
    if (r.width == 0 || r.height == 0) continue;
    const LONG w = static_cast<LONG>(r.width), h = static_cast<LONG>(r.height);
    // The file holds no margins, so the printable area becomes the full sheet, from 0,0 to width
    // and height.
    FORM_INFO_1W form{r.flags, r.name.data(), {w, h}, {0, 0, w, h}};
    // A form that already exists is no failure: SetFormW then gives it the saved size, so loading
    // twice ends in the same state.
    if (!AddFormW(p.h, 1, reinterpret_cast<BYTE*>(&form)) && GetLastError() != ERROR_FILE_EXISTS) return Fail(*this);
    if (!SetFormW(p.h, r.name.c_str(), 1, reinterpret_cast<BYTE*>(&form))) return Fail(*this);
  }
  return 1;
}

// The VPDL family keeps nothing here beyond its device modes: its items have
// names and entries but no content, and answer 0.
int CTzLuInst::SavePrinterData_VPDL_PS(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::SaveMopying(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::SaveStampsVPDL(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::SavePresetDataVPDL(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::LoadPrinterData_VPDL_PS(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::LoadMopying(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::LoadStampsVPDL(const WCHAR*, const WCHAR*) { return 0; }
int CTzLuInst::LoadPresetDataVPDL(const WCHAR*, const WCHAR*) { return 0; }

// The items above answer 0, so this does too, after the user's device mode has been handled; the
// answer says nothing about how that went.
int CTzLuInst::SaveProperties_VPDL(const WCHAR* printer, const WCHAR* folder) {
  if (LaterNt(*this)) SaveDevModeUser(printer, folder);
  if (!SavePrinterData_VPDL_PS(printer, folder) || !SaveMopying(printer, folder)) return 0;
  if (NtKind(*this) && !SaveStampsVPDL(printer, folder)) return 0;
  return SavePresetDataVPDL(printer, folder);
}

// The device modes are loaded before the chain of items starts, and the chain stops at the first
// 0.
int CTzLuInst::LoadProperties_VPDL(const WCHAR* printer, const WCHAR* folder) {
  LoadDefaultDevMode(printer, folder);
  if (LaterNt(*this)) LoadDevModeUser(printer, folder);
  return LoadPrinterData_VPDL_PS(printer, folder) && LoadMopying(printer, folder) &&
                 LoadStampsVPDL(printer, folder) && LoadPresetDataVPDL(printer, folder)
             ? 1
             : 0;
}
