// The engine's removal of printers and drivers: the printer with its
// per-user keys, the driver with its colour profile, language monitor,
// record, the files no other driver uses and its registry data.
#include <filesystem>
#include <string>
#include <vector>

#include "lu/dll.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/spoolerror.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "platform/wintime.h"
#include "spoolenum.h"
#include "trace.h"
#include "wide.h"

namespace {

// The registry values the driver's INF wrote at its installation (its
// AddReg lines), read while the spooler still knows the INF.
std::vector<std::u16string> installed_add_registry(CTzLuInst& e, const WCHAR* driver) {
  std::vector<std::u16string> out;
  HKEY key = nullptr;
  if (!TzLu_OpenRegDriver(driver, &key, 0) || !key) return out;
  WCHAR inf[TZLU_MAX_PATH] = {};
  DWORD bytes = sizeof inf - sizeof(WCHAR), type = 0;
  const LONG rc = RegQueryValueExW(key, u"InfPath", nullptr, &type, reinterpret_cast<BYTE*>(inf), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ || !inf[0]) return out;
  CStringList lines;
  if (e.GetAddRegistry(inf, driver, lines) != 1) return out;
  for (const std::u16string& line : lines) out.push_back(line);
  return out;
}

bool empty_key(HKEY root, const WCHAR* subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) return false;
  WCHAR name[TZLU_MAX_PATH];
  DWORD chars = TZLU_MAX_PATH;
  bool empty = RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
  chars = TZLU_MAX_PATH;
  if (empty) empty = RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
  RegCloseKey(key);
  return empty;
}

// Undoes the AddReg lines: their values go, and a key they leave empty.
void remove_add_registry(const std::vector<std::u16string>& lines) {
  for (const std::u16string& line : lines) {
    HKEY root = nullptr;
    WCHAR subkey[TZLU_MAX_PATH] = {}, name[TZLU_MAX_PATH] = {}, value[TZLU_MAX_PATH] = {};
    if (!CTzLuInst::SplitAddRegistry(line.c_str(), &root, subkey, name, value)) continue;
    TzLu_DelRegValue(root, subkey, name);
    if (empty_key(root, subkey)) TzLu_DelRegKey(root, subkey);
  }
}

constexpr UINT kTextDriverInUse = 12;
constexpr DWORD kAttributeShared = 0x00000008;

bool nt_kind(int os) { return os >= TZLU_OS_NT40 && os <= TZLU_OS_WIN64; }
bool full_path_kind(int os) { return os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64; }

std::u16string extension_of(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  const size_t dot = path.find_last_of(u'.');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
  return std::u16string(path.substr(dot));
}

std::u16string with_extension(std::u16string_view path, std::u16string_view ext) {
  const std::u16string old = extension_of(path);
  return std::u16string(path.substr(0, path.size() - old.size())) + std::u16string(ext);
}

std::u16string base_name(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  std::u16string_view file = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of(u'.');
  return std::u16string(dot == std::u16string_view::npos ? file : file.substr(0, dot));
}

std::u16string driver_folder() {
  WCHAR buf[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buf), sizeof buf, &needed)) return {};
  return std::u16string(lu::view(buf));
}

std::u16string colour_folder() {
  CDllCms cms;
  WCHAR buf[TZLU_MAX_PATH] = {};
  DWORD size = sizeof buf;
  if (!cms.GetColorDirectoryW(nullptr, buf, &size)) return {};
  return std::u16string(lu::view(buf));
}

// A path with its links and ".." resolved, so that two spellings of one
// file compare equal; the text itself when it cannot be resolved.
std::string resolved(std::u16string_view path) {
  std::error_code ec;
  const std::string text = lu::utf8(lu::slashed(path));
  if (text.empty() || text[0] != '/') return text;
  const std::filesystem::path p = std::filesystem::weakly_canonical(text, ec);
  return ec ? text : p.string();
}

bool same_file(std::u16string_view a, std::u16string_view b) {
  return lu::same_nocase(a, b) || lu::same_nocase(lu::wide(resolved(a)), lu::wide(resolved(b)));
}

// Whether `path`, its links and ".." resolved, lies below `folder`.
bool inside(const std::u16string& path, const std::u16string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(lu::utf8(lu::slashed(path)), ec);
  if (ec) return false;
  const std::filesystem::path f = std::filesystem::weakly_canonical(lu::utf8(lu::slashed(folder)), ec);
  if (ec) return false;
  const std::string ps = p.string(), fs = f.string() + "/";
  return ps.compare(0, fs.size(), fs) == 0;
}

}  // namespace

std::u16string CTzLuInst::GetDriverName(const WCHAR* printer) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_printers(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 2, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return {};
  }
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (lu::same_nocase(lu::view(p[i].pPrinterName), lu::view(printer)))
      return p[i].pDriverName ? std::u16string(lu::view(p[i].pDriverName)) : std::u16string();
  return {};
}

int CTzLuInst::DelPrinter(const WCHAR* printer, int kind) {
  DrvKind = kind;
  const std::u16string driver = GetDriverName(printer);
  if (driver.empty()) return 0;
  WCHAR profile[TZLU_MAX_PATH] = {};
  if (!GetDeleteColorProfile(driver.c_str(), profile)) return 0;
  if (profile[0]) {
    CDllCms cms;
    cms.DisassociateColorProfileFromDeviceW(nullptr, profile, printer);
  }
  if (nt_kind(OS)) {
    int shared = 0;
    if (!IsNetworkSharedPrinter(std::u16string(lu::view(printer)), &shared)) return 0;
    if (shared) {
      // A connection goes by the connection call alone, bound by name as
      // older spoolers may lack it.
      using F = BOOL (*)(LPWSTR);
      HMODULE spooler = LoadLibraryW(u"winspool.drv");
      auto del = spooler ? reinterpret_cast<F>(GetProcAddress(spooler, "DeletePrinterConnectionW")) : nullptr;
      const bool gone = del && del(const_cast<WCHAR*>(printer));
      if (spooler) FreeLibrary(spooler);
      if (gone) {
        Sleep(1500);
        return 1;
      }
    }
  }
  if (!DelPrinterAddRegistry(printer, DrvKind)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(printer, &h, &all)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // A shared printer's share of the 9x systems' server goes first; only
  // their SVRAPI.DLL offers the call, so elsewhere nothing is asked.
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed ? needed : 1);
  if (needed && GetPrinterW(h, 2, record.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
    if ((info->Attributes & kAttributeShared) && info->pShareName && info->pShareName[0]) {
      CDllSvrapi svrapi;
      if (svrapi.IsLoaded()) svrapi.NetShareDel(nullptr, lu::utf8(lu::view(info->pShareName)).c_str(), 0);
    }
  }
  if (!DeletePrinter(h)) {
    const DWORD e = GetLastError();
    ClosePrinter(h);
    SetLastError(e);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  ClosePrinter(h);
  Sleep(1500);  // the spooler finishes the deletion
  return 1;
}

int CTzLuInst::DelPrinterAddRegistry(const WCHAR* printer, int kind) {
  if (!printer || !printer[0]) return 0;
  (void)kind;
  const int special = INIData ? INIData->GetSpecialFamily() : -1;
  if (special >= 0 && special == DrvKind) {
    const std::u16string key = std::u16string(TZLU_REG_USERPRINTERS) + std::u16string(lu::view(printer));
    return TzLu_DelRegKey(HKEY_CURRENT_USER, key.c_str());
  }
  if (IsiVqrDriver(DrvKind)) {
    WCHAR path[TZLU_MAX_PATH] = {};
    if (!TzLu_GetPrnIDReg(printer, path) || !path[0]) return 0;
    return TzLu_DelRegKey(HKEY_CURRENT_USER, path);
  }
  WCHAR id[TZLU_MAX_PATH] = {};
  if (!TzLu_GetPrnID(printer, id) || !id[0]) return 1;
  const std::u16string own = std::u16string(IsQwProduct(DrvKind) ? TZLU_REG_REMOVE_PARTNER : TZLU_REG_REMOVE_MAKER) +
                             std::u16string(lu::view(id));
  int result = TzLu_DelRegKey(HKEY_CURRENT_USER, own.c_str());
  // The settings store keeps the printer's settings under the family's
  // places of the PrnID, and the driver keeps the user's settings of a
  // printer printed on under "Print Driver Data" whatever the family; all
  // go with the printer.
  for (const char16_t* format :
       {TZLU_REG_PRNID_MAKER, TZLU_REG_PRNID_PARTNER, TZLU_REG_ZELFAX_MAKER, TZLU_REG_ZELFAX_PARTNER}) {
    const std::u16string key = lu::format1(format, lu::view(id));
    if (!TzLu_DelRegKey(HKEY_CURRENT_USER, key.c_str())) result = 0;
  }
  return result;
}

int CTzLuInst::DelPrinterDriver(const WCHAR* driver, int kind, DWORD value) {
  DrvKind = kind;
  if (!DelDriverColorProfile(driver)) return 0;
  CStringList files;
  if (!GetDriverUseFiles(driver, files)) return 0;
  WCHAR monitor[TZLU_MAX_PATH] = {};
  if (!GetLanguageMonitorName(driver, monitor)) return 0;
  if (monitor[0] && !DelLanguageMonitor(monitor, driver)) return 0;
  const std::vector<std::u16string> added = installed_add_registry(*this, driver);
  if (!DelDriver(driver) || !DelDriverFiles(driver, files) || !DelDriverTempFiles(driver, kind, value) ||
      !DelDriverAddRegistry(driver, kind, value))
    return 0;
  remove_add_registry(added);
  return 1;
}

int CTzLuInst::DelDriverColorProfile(const WCHAR* driver) {
  if (OS != TZLU_OS_WIN98 && !full_path_kind(OS)) return 1;
  WCHAR profile[TZLU_MAX_PATH] = {};
  if (!GetDeleteColorProfile(driver, profile)) return 0;
  if (!profile[0]) return 1;
  const std::u16string folder = colour_folder();
  if (folder.empty()) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  CDllCms cms;
  cms.UninstallColorProfileW(nullptr, (folder + u"/" + std::u16string(lu::view(profile))).c_str(), TRUE);
  return 1;
}

int CTzLuInst::GetDeleteColorProfile(const WCHAR* driver, WCHAR* out) {
  out[0] = 0;
  if (OS != TZLU_OS_WIN98 && !full_path_kind(OS)) return 1;
  WCHAR data[TZLU_MAX_PATH] = {};
  if (!GetDataFileName(driver, data)) return 0;
  const std::u16string name = base_name(lu::view(data)) + u".icm";
  const std::u16string folder = colour_folder();
  if (folder.empty()) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  std::error_code ec;
  if (data[0] && std::filesystem::is_regular_file(lu::utf8(folder + u"/" + name), ec)) lu::copy(out, name);
  return 1;
}

int CTzLuInst::GetDataFileName(const WCHAR* driver, WCHAR* out) {
  std::vector<BYTE> buffer;
  const auto drivers = lu::enum_drivers3(buffer);
  if (!drivers) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const DRIVER_INFO_3W* d = lu::find_driver(*drivers, lu::view(driver));
  if (d && d->pDataFile) lu::copy(out, lu::view(d->pDataFile));
  return 1;
}

namespace {

// The dependent files of a record: names separated by NULs, two at the end.
std::vector<std::u16string> dependents(const DRIVER_INFO_3W& d) {
  std::vector<std::u16string> out;
  for (const WCHAR* p = d.pDependentFiles; p && *p; p += lu::len(p) + 1) out.emplace_back(lu::view(p));
  return out;
}

}  // namespace

int CTzLuInst::GetDriverUseFiles(const WCHAR* driver, CStringList& files) {
  std::vector<BYTE> buffer;
  const auto drivers = lu::enum_drivers3(buffer);
  if (!drivers) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const DRIVER_INFO_3W* d = lu::find_driver(*drivers, lu::view(driver));
  if (!d) return 1;
  if (full_path_kind(OS))
    for (const WCHAR* f : {d->pDriverPath, d->pConfigFile, d->pHelpFile, d->pDataFile})
      if (f && *f) files.AddTail(lu::view(f));
  for (const auto& f : dependents(*d)) files.AddTail(f);
  return 1;
}

int CTzLuInst::IsFileUsedOtherPrinterDriver(const WCHAR* driver, const WCHAR* file, DWORD* used) {
  *used = 0;
  std::vector<BYTE> buffer;
  const auto drivers = lu::enum_drivers3(buffer);
  if (!drivers) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  for (const DRIVER_INFO_3W& d : *drivers) {
    if (*used) break;
    if (lu::same_nocase(lu::view(d.pName), lu::view(driver))) continue;
    if (full_path_kind(OS))
      for (const WCHAR* f : {d.pDriverPath, d.pDataFile, d.pConfigFile, d.pHelpFile})
        if (f && same_file(lu::view(f), lu::view(file))) *used = 1;
    for (const auto& f : dependents(d))
      if (same_file(f, lu::view(file))) *used = 1;
  }
  return 1;
}

int CTzLuInst::DelDriver(const WCHAR* driver) {
  BOOL ok;
  DWORD e = 0;
  if (full_path_kind(OS)) {
    CDllSpooler spooler;
    ok = spooler.DeletePrinterDriverExW(nullptr, nullptr, driver, DPD_DELETE_UNUSED_FILES, 0);
    e = GetLastError();  // before the library is let go
  } else {
    ok = DeletePrinterDriverW(nullptr, nullptr, const_cast<WCHAR*>(driver));
    e = GetLastError();
  }
  if (ok) return 1;
  if (e == ERROR_PRINTER_DRIVER_IN_USE)
    SilentMessageBox(TZLU_EXIT_SYSTEM, TzLu_GetResString(ResHandle, UserLangID, kTextDriverInUse));
  else
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
  SetLastError(e);  // the caller's reason
  return 0;
}

int CTzLuInst::DelDriverFiles(const WCHAR* driver, const CStringList& files) {
  const std::u16string folder = driver_folder();
  if (folder.empty()) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const std::u16string colour = colour_folder();
  for (const std::u16string& entry : files) {
    DWORD used = 0;
    if (!IsFileUsedOtherPrinterDriver(driver, entry.c_str(), &used)) return 0;
    if (used) continue;
    const std::u16string path = nt_kind(OS) ? entry : folder + u"/" + entry;
    const std::u16string name = lu::file_part(lu::slashed(path));
    bool unidriver = false;
    for (const char16_t* keep : {u"UNIDRV.DLL", u"UNIDRV.HLP", u"UNIDRVUI.DLL", u"UNIRES.DLL"})
      unidriver = unidriver || lu::same_nocase(name, keep);
    if (unidriver) continue;
    // The record is data: only what lies in the driver or colour folders goes.
    if (!inside(path, folder) && !inside(path, colour)) {
      lu::trace("a driver file outside the driver folders is not deleted", path);
      continue;
    }
    if (!DeleteExistFile(path.c_str())) return 0;
    const std::u16string ext = extension_of(path);
    if (lu::same_nocase(ext, u".hlp") && !DeleteExistFile(with_extension(path, u".gid").c_str())) return 0;
    if (nt_kind(OS) && lu::same_nocase(ext, u".xpd")) {
      if (!DeleteExistFile(with_extension(path, u".bxa").c_str())) return 0;
      if (!DeleteExistFile((folder + u"/" + name).c_str())) return 0;
    }
  }
  return 1;
}

int CTzLuInst::DelDriverTempFiles(const WCHAR*, int, DWORD) {
  WCHAR system[TZLU_MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, TZLU_MAX_PATH);
  if (n == 0 || n >= TZLU_MAX_PATH) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

int CTzLuInst::DelDriverAddRegistry(const WCHAR* driver, int kind, DWORD) {
  // Only the Qrl2 families keep driver data of their own; for the others
  // there is nothing to remove, which is a success.
  if (IsQrl2Driver(kind)) return DelDriverAddRegistryQrl2(driver);
  return 1;
}

int CTzLuInst::DelDriverAddRegistryQrl2(const WCHAR* driver) {
  if (!driver || !driver[0]) return 0;
  const std::u16string key = std::u16string(IsQwProduct(DrvKind) ? TZLU_REG_QRL2_PARTNER : TZLU_REG_QRL2_MAKER) +
                             u"\\" + std::u16string(lu::view(driver));
  if (!TzLu_DelRegKey(HKEY_LOCAL_MACHINE, key.c_str())) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // The 9x kinds also list the driver as a value of the family's key.
  if (OS == TZLU_OS_WIN95 || OS == TZLU_OS_WIN98) {
    const WCHAR* list = IsQwProduct(DrvKind) ? TZLU_REG_QRL2_PARTNER : TZLU_REG_QRL2_MAKER_9X;
    if (!TzLu_DelRegValue(HKEY_LOCAL_MACHINE, list, driver)) {
      SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return 0;
    }
  }
  return 1;
}
