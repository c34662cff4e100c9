// The installation engine object: languages, predicates, result lists and
// the printer and driver enumerations.
#include "lu/tzluinst.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/strindexlist.h"
#include "platform/winerror.h"
#include "platform/winiprofile.h"
#include "platform/winmodule.h"
#include "platform/winnls.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "platform/winuser.h"
#include "platform/winver.h"
#include "platform/wsprintf.h"
#include "spoolenum.h"
#include "wide.h"

namespace {

constexpr DWORD kAttributeShared = 0x00000008;
constexpr DWORD kAttributeNetwork = 0x00000010;
constexpr WCHAR kCoreDriverGuid[] = u"{D20EA372-DD35-4950-9ED8-A6335AFE79F0}";
constexpr WCHAR kUserDefined[] = u"ユーザー定義";

// One user-interface thread uses these (the tools have no other).
struct ResultLists {
  // Rows of printers and printerDrivers belong together: GetPrinterList adds to both in one pass,
  // so index i in one answers to index i in the other.
  CStringList printers, printerDrivers, drivers, faxModels;
  CStrIndexList supported;
  void Clear() {
    printers.RemoveAll();
    printerDrivers.RemoveAll();
    drivers.RemoveAll();
    faxModels.RemoveAll();
    supported.RemoveAll();
  }
};

// There is one set for the whole program, built on first use and shared by all engines, so a list
// filled through one engine is seen through the next.
ResultLists& lists() {
  static ResultLists l;
  return l;
}

// Engines alive: a tool's temporary engine must not empty the lists its
// main engine still hands out.
int g_engines = 0;

// Full ids come first because Chinese (primary 4) and Portuguese (primary 22) are taken in some
// regional forms only: 1046 passes here, while 2070, also primary 22, falls through both switches
// and is refused.
bool supported_language(WORD lang) {
  switch (lang) {
    case 1028: case 3076: case 2052: case 1046: case 1054: case 1066: return true;
    default: break;
  }
  // The low ten bits are the primary language, so every regional form of these passes: 1034 and
  // 3082 both give 10.
  switch (lang & 0x3FF) {
    case 7: case 9: case 10: case 12: case 16: case 17: case 18: case 30: case 33: case 42: return true;
    default: return false;
  }
}

using lu::enum_printers;
using lu::enumerate;

int compare_units(const std::u16string& a, const std::u16string& b) {
  // std::u16string compares char16_t as unsigned code units.
  return a.compare(b);
}

// The positions of `list` in sorted order, stable.
std::vector<size_t> sorted_order(const CStringList& list) {
  // An insertion sort over positions. Each one goes before the first placed text that is strictly
  // greater, so equal texts keep their order: "b", "a", "b" gives 1, 0, 2.
  std::vector<size_t> order;
  for (size_t i = 0; i < list.GetCount(); ++i) {
    auto at = std::find_if(order.begin(), order.end(),
                           [&](size_t j) { return compare_units(list.GetAt(j), list.GetAt(i)) > 0; });
    order.insert(at, i);
  }
  return order;
}

void refill(CStringList& list, const std::vector<size_t>& order) {
  // The texts are copied out first because the order holds positions in the list itself, and
  // RemoveAll would leave them pointing at nothing.
  std::vector<std::u16string> items;
  for (size_t i : order) items.push_back(list.GetAt(i));
  list.RemoveAll();
  for (const auto& s : items) list.AddTail(s);
}

std::u16string wendel_ini() {
  WCHAR folder[TZLU_MAX_PATH] = {};
  UINT n = GetWindowsDirectoryW(folder, TZLU_MAX_PATH);
  // For a buffer that is too small the call returns the size it needs, so a result at or above the
  // capacity is a failure too. Callers take the empty path as "no settings file".
  if (n == 0 || n >= TZLU_MAX_PATH) return {};
  std::u16string path = folder;
  if (path.back() != u'/') path += u'/';
  return path + u"Wendel.ini";
}

}  // namespace

CTzLuInst::CTzLuInst() {
  ++g_engines;
  OS = TzLu_GetOS();
  // The texts sit beside the program, as the loader would find the library.
  WCHAR folder[TZLU_MAX_PATH] = {}, path[TZLU_MAX_PATH] = {};
  // Opened as a data file: only its resources are wanted, and none of its code runs.
  if (TzLu_GetProgramDir(folder) && TzLu_PathCat(folder, u"LuRes.dll", path))
    ResHandle = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  UserLangID = MapLanguage(GetUserDefaultLangID());
  // A failed GetResLangID gives 0, which MapLanguage turns into 1033, so ResLangID ends up as a
  // supported language either way.
  ResLangID = MapLanguage(GetResLangID(nullptr));
}

CTzLuInst::~CTzLuInst() {
  // CTzLuModel's constructor makes an engine of its own for a moment. With another one alive the
  // count goes from 2 to 1 here and the shared lists stay as they are.
  if (--g_engines == 0) lists().Clear();
  if (g_engines == 0) ClearInfCatalog();
  delete[] PrinterInfo2;
  delete[] PrinterInfo8;
  if (ResHandle) FreeLibrary(ResHandle);
}

// Every English becomes 1033 (2057 has primary 9), other supported languages keep their region
// (3084 stays 3084), and the rest, such as 1049, become 1033.
WORD CTzLuInst::MapLanguage(WORD lang) {
  if ((lang & 0x3FF) == 9) return 1033;
  return supported_language(lang) ? lang : 1033;
}

// Only the English forms are folded here. Unlike MapLanguage this keeps an unsupported language as
// given, so 1049 stays 1049.
void CTzLuInst::SetUserLangID(WORD lang) { UserLangID = (lang & 0x3FF) == 9 ? 1033 : lang; }

// Keeps at most 31 characters and cuts the rest. GetPaperID later uses this text as a format for
// the form number.
void CTzLuInst::SetFormName(const WCHAR* name) { lu::copy(FormName, lu::view(name), 32); }

// Returns 0 when the folder, the file entry or a leading digit is absent. The stored number is not
// passed through MapLanguage, so callers get it as written.
WORD CTzLuInst::GetLangEnv() {
  const std::u16string ini = wendel_ini();
  if (ini.empty()) return 0;
  WCHAR value[128] = {};
  GetPrivateProfileStringW(u"TZLU_LANG", u"LangID", u"", value, 128, ini.c_str());
  if (!value[0]) return 0;
  long v = 0;
  // Reading stops at the first character that is not a digit, and the bound on v keeps a long run
  // of digits from overflowing it.
  for (const WCHAR* p = value; *p >= u'0' && *p <= u'9' && v < 0x10000; ++p) v = v * 10 + (*p - u'0');
  return static_cast<WORD>(v);
}

int CTzLuInst::SetLangEnv(WORD lang) {
  const std::u16string ini = wendel_ini();
  if (ini.empty()) return 0;
  // A lang of 0 means the engine's own UserLangID is stored.
  const std::u16string text = lu::number(lang ? lang : UserLangID);
  return WritePrivateProfileStringW(u"TZLU_LANG", u"LangID", text.c_str(), ini.c_str()) ? 1 : 0;
}

// With no path the language is that of the system's own user32.dll. Any failure on the way returns
// 0.
WORD CTzLuInst::GetResLangID(const WCHAR* path) {
  std::u16string file;
  if (path) {
    file = path;
  } else {
    WCHAR system[TZLU_MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(system, TZLU_MAX_PATH);
    if (n == 0 || n >= TZLU_MAX_PATH) return 0;
    file = std::u16string(system) + u"/user32.dll";
  }
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return 0;
  void* data = nullptr;
  UINT length = 0;
  // One table entry is two words, language then code page, hence at least 4 bytes. The first
  // entry's language is the answer.
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &data, &length) || length < 4) return 0;
  return static_cast<const WORD*>(data)[0];
}

void CTzLuInst::SetSupportModelList(int family, const CStringList& list) {
  // The family's earlier names are dropped before the new list is added, so a second call replaces
  // rather than extends.
  if (CStrIndex* old = lists().supported.Find(family)) old->RemoveAll();
  lists().supported.AddList(family, list);
}

void CTzLuInst::GetSupportModelList(int family, CStringList& out) { lists().supported.GetList(family, out); }

void CTzLuInst::SetSupportFAXModelList(const CStringList& list) {
  lists().faxModels.RemoveAll();
  for (const auto& s : list) lists().faxModels.AddTail(s);
}

// The catalogue only says which families qualify; the names come from what SetSupportModelList
// stored. A family with nothing stored is passed over, and without a catalogue the result is
// empty.
void CTzLuInst::GetQrl2ModelList(CStringList& out) {
  out.RemoveAll();
  const int64_t families = INIData ? INIData->GetFamilyCount() : 0;
  for (int f = 0; f < families; ++f) {
    if (!IsQrl2Driver(f)) continue;
    if (CStrIndex* l = lists().supported.Find(f))
      for (const auto& s : *l) out.AddTail(s);
  }
}

void CTzLuInst::GetStampG1ModelList(CStringList& out) { out.RemoveAll(); }

void CTzLuInst::GetPaperMarginG1ModelList(CStringList& out) { out.RemoveAll(); }

// One body for all the yes-or-no questions below: the member pointer picks the question. The
// family reference is released after the answer is taken, and absent is returned when there is no
// catalogue or no such family.
int CTzLuInst::AskFamily(int family, int (ITzLuModelFamily::*ask)(), int absent) {
  if (!INIData) return absent;
  ITzLuModelFamily* f = INIData->GetFamily(family);
  if (!f) return absent;
  int answer = (f->*ask)();
  f->Release();
  return answer;
}

int CTzLuInst::IsQrl2Driver(int family) { return AskFamily(family, &ITzLuModelFamily::IsQrl2, 0); }
int CTzLuInst::IsiVqrDriver(int family) { return AskFamily(family, &ITzLuModelFamily::IsiVqr, 0); }
int CTzLuInst::IsTIFFDriver(int family) { return AskFamily(family, &ITzLuModelFamily::IsTIFF, 0); }
int CTzLuInst::IsZelfaxDriver(int family) { return AskFamily(family, &ITzLuModelFamily::IsZelfax, 0); }
int CTzLuInst::IsVPDLDriver(int family) { return AskFamily(family, &ITzLuModelFamily::IsVPDL, 0); }
int CTzLuInst::IsQwProduct(int family) { return AskFamily(family, &ITzLuModelFamily::IsQwProduct, 0); }
int CTzLuInst::IsQKVDriver(int family) { return AskFamily(family, &ITzLuModelFamily::IsQKV, 0); }
// Here a missing family counts as 1, where the questions above count it as 0.
int CTzLuInst::GetUserPaperForm(int family) { return AskFamily(family, &ITzLuModelFamily::GetUserPaperForm, 1); }

// Decided by DrvKind, not by the argument. With no catalogue both questions answer 0, so the
// result is 1.
int CTzLuInst::IsFavorite(int) { return IsiVqrDriver(DrvKind) || IsVPDLDriver(DrvKind) ? 0 : 1; }

// These four return the shared lists themselves, so the contents change with the next enumeration
// and vanish with the last engine.
CStringList* CTzLuInst::PrinterList() { return &lists().printers; }
CStringList* CTzLuInst::PrinterDriverNameList() { return &lists().printerDrivers; }
CStringList* CTzLuInst::DriverList() { return &lists().drivers; }
CStringList* CTzLuInst::FaxModelList() { return &lists().faxModels; }

// A null argument selects the shared list. Both lists are emptied before the enumeration, so after
// a failure they are empty and not left over from an earlier call.
int CTzLuInst::GetPrinterList(CStringList* printers, CStringList* drivers, int connections) {
  if (!printers) printers = PrinterList();
  if (!drivers) drivers = PrinterDriverNameList();
  printers->RemoveAll();
  drivers->RemoveAll();
  std::vector<BYTE> buffer;
  DWORD count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | (connections ? PRINTER_ENUM_CONNECTIONS : 0);
  if (!enum_printers(flags, 2, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // The records and the strings they point to lie in the same buffer, so they can be read only
  // while it lives.
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    printers->AddTail(lu::view(p[i].pPrinterName));
    drivers->AddTail(lu::view(p[i].pDriverName));
  }
  return 1;
}

int CTzLuInst::GetPrinterDriverList(CStringList* out) {
  if (!out) out = DriverList();
  out->RemoveAll();
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_drivers(nullptr, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) out->AddTail(lu::view(d[i].pName));
  return 1;
}

// Adds to the caller's list without emptying it, so names already there stay in front of the new
// ones.
int CTzLuInst::GetPrinterUsePrinterDriver(const WCHAR* driver, CStringList& printers) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!enum_printers(PRINTER_ENUM_LOCAL, 2, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (lu::same_nocase(lu::view(p[i].pDriverName), lu::view(driver))) printers.AddTail(lu::view(p[i].pPrinterName));
  return 1;
}

int CTzLuInst::GetPrinterComment(const WCHAR* printer, WCHAR* out) {
  // Emptied first, so the caller has a valid empty text on each failing path.
  out[0] = 0;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer, &h, &access)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  DWORD needed = 0;
  // The first call has no buffer and serves only to learn the size; needed staying 0 is treated as
  // failure below.
  GetPrinterW(h, 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  BOOL ok = needed && GetPrinterW(h, 1, buffer.data(), needed, &needed);
  ClosePrinter(h);
  if (!ok) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
  // A printer without a comment has a null pointer here, which view turns into an empty text.
  lu::copy(out, lu::view(info->pComment));
  return 1;
}

void CTzLuInst::GetDefaultPrinterW(WCHAR* out) {
  WCHAR device[TZLU_MAX_PATH] = {};
  // The entry reads name,driver,port, and only the part before the first comma is kept:
  // "Office,winspool,Ne00:" gives "Office". The default of bare commas gives an empty name.
  GetProfileStringW(u"windows", u"device", u",,,", device, TZLU_MAX_PATH);
  std::u16string_view v = lu::view(device);
  lu::copy(out, v.substr(0, v.find(u',')));
}

// A null name asks whether there is any local printer at all. A failed enumeration answers 0
// without a message, unlike the list functions.
int CTzLuInst::IsExistPrinter(const WCHAR* name) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!enum_printers(PRINTER_ENUM_LOCAL, 1, buffer, count)) return 0;
  if (!name) return count > 0 ? 1 : 0;
  const auto* p = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (lu::same_nocase(lu::view(p[i].pName), lu::view(name))) return 1;
  return 0;
}

// The driver counterpart of IsExistPrinter, with the same meaning for a null name and the same
// silence on failure.
int CTzLuInst::IsExistPrinterDriver(const WCHAR* name) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_drivers(nullptr, buffer, count)) return 0;
  if (!name) return count > 0 ? 1 : 0;
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (lu::same_nocase(lu::view(d[i].pName), lu::view(name))) return 1;
  return 0;
}

int CTzLuInst::IsEnablePrinter(const WCHAR* printer) {
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer, &h, &access)) return 0;
  DWORD needed = 0;
  // No buffer is passed, so a printer that works is expected to fail with
  // ERROR_INSUFFICIENT_BUFFER; that counts as enabled.
  BOOL ok = GetPrinterW(h, 2, nullptr, 0, &needed);
  // Saved before ClosePrinter, which may change the last error, and put back below for the caller.
  const DWORD error = GetLastError();
  ClosePrinter(h);
  if (ok || error == ERROR_INSUFFICIENT_BUFFER) return 1;
  SetLastError(error);
  return 0;
}

// The return value says whether the enumeration worked, not whether the printer was found; the
// answer itself is in shared. Names must match exactly, case included.
int CTzLuInst::IsNetworkSharedPrinter(std::u16string printer, int* shared) {
  *shared = 0;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!enum_printers(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 2, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (lu::view(p[i].pPrinterName) != printer) continue;
    const DWORD both = kAttributeShared | kAttributeNetwork;
    // Both bits are required: attributes of 0x18 count, 0x08 or 0x10 alone do not.
    if ((p[i].Attributes & both) == both) *shared = 1;
  }
  return 1;
}

// The number starts as 9 and stays so when no form matches, and the call still returns 1. Only a
// formatting, opening or enumeration failure returns 0.
int CTzLuInst::GetPaperID(const WCHAR* printer, const WCHAR* form, int* number) {
  *number = 9;
  WCHAR wanted[32] = {};
  const std::u16string_view name = lu::view(form);
  const std::u16string_view marker = kUserDefined;
  if (IsQrl2Driver(DrvKind) && name.find(marker) != std::u16string_view::npos) {
    int n = 0;
    // With the marker at the start, the digits behind it become n, so a name ending in 12 gives
    // 12. The bound stops after six digits at most, well inside an int.
    for (size_t i = marker.size(); i < name.size() && name[i] >= u'0' && name[i] <= u'9' && n < 100000; ++i)
      n = n * 10 + (name[i] - u'0');
    // The catalogue's form name is data: anything but one integer conversion
    // fails in the formatter rather than reading what is not there.
    WCHAR format[32] = {};
    lu::copy(format, lu::view(FormName), 32);
    // A result of length 0 is an error only when there was a format; an empty FormName just leaves
    // wanted empty.
    if (wnsprintfW(wanted, 32, format, n) == 0 && format[0]) {
      SetLastError(ERROR_INVALID_PARAMETER);
      SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return 0;
    }
  } else {
    lu::copy(wanted, name, 32);
  }
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer, &h, &access)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  std::vector<BYTE> buffer;
  DWORD count = 0;
  bool ok = enumerate([&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
    return EnumFormsW(h, 1, b, size, needed, n);
  }, buffer, count);
  ClosePrinter(h);
  if (!ok || count == 0) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* f = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  // The number is the form's place in the enumeration counted from 1, so a match at index 2 gives
  // 3.
  for (DWORD i = 0; i < count; ++i) {
    if (lu::view(f[i].pName) == lu::view(wanted)) {
      *number = static_cast<int>(i + 1);
      break;
    }
  }
  return 1;
}

// Builds the twenty names the forms can have and compares each with the given one. Chinese puts
// the number straight after the text, other languages put a blank between, so the language must be
// the one the forms were named in.
int CTzLuInst::IsPrinterCustomForms(const WCHAR* form) {
  const WORD lang = GetLangEnv();
  const std::u16string base(lu::view(TzLu_GetResString(ResHandle, lang, 503)));
  const bool chinese = lang == 1028 || lang == 2052 || lang == 3076;
  for (int i = 1; i <= 20; ++i) {
    const std::u16string name = base + (chinese ? u"" : u" ") + lu::number(i);
    if (lu::same_nocase(name, lu::view(form))) return 1;
  }
  return 0;
}

int CTzLuInst::CheckGUID(const WCHAR* text) { return lu::same_nocase(lu::view(text), kCoreDriverGuid) ? 1 : 0; }

void CTzLuInst::SortStringList(CStringList& list) { refill(list, sorted_order(list)); }

void CTzLuInst::SortStringList(CStringList& list, CStringList& companion) {
  // The order is worked out once, before either list changes, and applied to both so that pairs
  // stay together: b, a with 2, 1 becomes a, b with 1, 2. A companion of another length is left
  // alone.
  const std::vector<size_t> order = sorted_order(list);
  refill(list, order);
  if (companion.GetCount() == order.size()) refill(companion, order);
}

// In silent mode only the exit code is set. Otherwise the given text is shown, or with a null text
// the last error, so callers must not disturb the last error before they get here.
void CTzLuInst::SilentMessageBox(int code, const WCHAR* text) {
  if (SilentMode) {
    TzLu_SetExitCode(code);
  } else if (text) {
    lu::error_box(lu::view(text));
  } else {
    TzLu_LastErrorMessageBox(GetActiveWindow());
  }
}
