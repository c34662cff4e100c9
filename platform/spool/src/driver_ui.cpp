// The spooler's calls into a printer's configuration module: property
// sheets through the common sheet host, capabilities, printer events and
// driver upgrades. A module or export that is missing gets the failure
// answer an application expects from Windows.
#include <atomic>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/printadmin.h"
#include "platform/spoolerror.h"
#include "platform/winfile.h"
#include "platform/winiprofile.h"
#include "platform/spool_store.h"
#include "platform/winddiui.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "platform/winsecurity.h"
#include "platform/winspool.h"
#include "text_codec.h"

using pel::SpoolStore;
using pel::spool::to_utf16;
using pel::spool::to_utf8;

namespace {
std::atomic<DWORD> g_failNextAddPrinter{0};
}  // namespace

namespace {

constexpr LONG kIdOk = 1, kIdCancel = 2;

// The configuration module of a printer's driver, loaded while in use.
class ConfigModule {
 public:
  explicit ConfigModule(const std::string& printer) {
    auto p = SpoolStore::printer(printer);
    auto d = p ? SpoolStore::driver(p->driver) : std::nullopt;
    if (!d || d->config_file.empty()) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return;
    }
    module_ = LoadLibraryA(d->config_file.c_str());
  }
  ~ConfigModule() {
    if (module_) FreeLibrary(module_);
  }
  ConfigModule(const ConfigModule&) = delete;
  ConfigModule& operator=(const ConfigModule&) = delete;

  template <class F>
  F get(const char* name) const {
    if (!module_) return nullptr;
    auto f = reinterpret_cast<F>(GetProcAddress(module_, name));
    if (!f) SetLastError(ERROR_PROC_NOT_FOUND);
    return f;
  }

 private:
  HMODULE module_ = nullptr;
};

// The printer a handle was opened on, "" for a bad handle.
std::u16string printer_name(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed == 0) return u"";
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(printer, 1, buf.data(), needed, &needed)) return u"";
  auto* info = reinterpret_cast<PRINTER_INFO_1W*>(buf.data());
  return info->pName ? std::u16string(info->pName) : u"";
}

// The sheet in the common host; its answer, *result CPSUI_OK or CPSUI_CANCEL.
LONG common_sheet(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, DWORD* result) {
  HMODULE host = LoadLibraryA("compstui.dll");
  if (!host) return -1;
  auto common = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(host, "CommonPropertySheetUIW"));
  LONG r = common ? common(owner, function, lParam, result) : -1;
  FreeLibrary(host);
  return r;
}

// A new printer given no device mode gets its driver's default one, as the
// configuration module makes it. Anything else is left without one.
void store_default_devmode(const ConfigModule& module, const std::string& printer) {
  auto convert = module.get<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  if (!convert) return;
  std::u16string name = to_utf16(printer);
  LONG size = 0;
  convert(name.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
  // The module's size is believed only within what a device mode can hold.
  constexpr LONG kMaxDevmode = sizeof(DEVMODEW) + 0xFFFF;
  if (size < static_cast<LONG>(sizeof(DEVMODEW)) || size > kMaxDevmode) return;
  std::string dm(static_cast<size_t>(size), '\0');
  LONG given = size;
  if (!convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), &given, CDM_DRIVER_DEFAULT)) return;
  DEVMODEW head{};
  std::memcpy(&head, dm.data(), sizeof head);
  const size_t bytes = size_t(head.dmSize) + head.dmDriverExtra;
  if (head.dmSize != sizeof head || bytes > dm.size()) return;
  dm.resize(bytes);
  SpoolStore::set_printer_devmode(printer, dm);
}

}  // namespace

namespace {

// DocumentPropertiesW while the module is loaded; *error is set last, once
// the module is freed, since freeing it may change the last error.
LONG document_properties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         DEVMODEW* pDevModeInput, DWORD fMode, DWORD* error) {
  std::u16string name = printer_name(hPrinter);
  if (name.empty()) return -1;
  ConfigModule module(to_utf8(name));
  auto sheets = module.get<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
  if (!sheets) return -1;
  DOCUMENTPROPERTYHEADER hdr{};
  hdr.cbSize = sizeof hdr;
  hdr.hPrinter = hPrinter;
  hdr.pszPrinterName = pDeviceName ? pDeviceName : name.data();
  hdr.pdmIn = (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr;
  // The module tells the size of its device mode first.
  LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&hdr));
  if (fMode == 0 || size <= 0) return size;
  if ((fMode & DM_OUT_BUFFER) && !pDevModeOutput) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  hdr.pdmOut = (fMode & DM_OUT_BUFFER) ? pDevModeOutput : nullptr;
  hdr.cbOut = (fMode & DM_OUT_BUFFER) ? static_cast<DWORD>(size) : 0;
  hdr.fMode = fMode;
  // Callers size and copy the answer by its own header: one that claims more
  // than the module said it needs would send them past the buffer.
  auto fits = [&] {
    if (!hdr.pdmOut || size_t(hdr.pdmOut->dmSize) + hdr.pdmOut->dmDriverExtra <= size_t(size)) return true;
    *error = ERROR_INVALID_DATA;
    return false;
  };
  if (fMode & DM_IN_PROMPT) {
    DWORD result = static_cast<DWORD>(CPSUI_CANCEL);
    if (common_sheet(hWnd, sheets, reinterpret_cast<LPARAM>(&hdr), &result) < 0) return -1;
    if (result != static_cast<DWORD>(CPSUI_OK)) return kIdCancel;
    return fits() ? kIdOk : -1;
  }
  return sheets(nullptr, reinterpret_cast<LPARAM>(&hdr)) > 0 && fits() ? kIdOk : -1;
}

}  // namespace

PEL_SPOOL_API LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                       DEVMODEW* pDevModeInput, DWORD fMode) {
  DWORD error = 0;
  LONG answer = document_properties(hWnd, hPrinter, pDeviceName, pDevModeOutput, pDevModeInput, fMode, &error);
  if (error) SetLastError(error);
  return answer;
}

namespace {

// A DC's module stays loaded from its CREATEDCPRE to its DELETEDC, so what
// the module hands back at CREATEDCPRE lives as long as the DC. The DC does
// not exist at CREATEDCPRE: the printer handle it keeps names it.
std::mutex g_dc_modules_mutex;
std::map<HANDLE, std::shared_ptr<ConfigModule>>& dc_modules() {
  static auto* m = new std::map<HANDLE, std::shared_ptr<ConfigModule>>();
  return *m;
}

}  // namespace

PEL_SPOOL_API int DocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, void* pvIn, ULONG cbOut, void* pvOut) {
  std::shared_ptr<ConfigModule> module;
  {
    std::lock_guard<std::mutex> lock(g_dc_modules_mutex);
    auto it = dc_modules().find(hPrinter);
    if (it != dc_modules().end()) module = it->second;
  }
  if (!module) {
    std::u16string name = printer_name(hPrinter);
    if (name.empty()) return DOCUMENTEVENT_FAILURE;
    module = std::make_shared<ConfigModule>(to_utf8(name));
    if (iEsc == DOCUMENTEVENT_CREATEDCPRE) {
      std::lock_guard<std::mutex> lock(g_dc_modules_mutex);
      dc_modules()[hPrinter] = module;
    }
  }
  auto event = module->get<PFN_DrvDocumentEvent>("DrvDocumentEvent");
  int answer = event ? event(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut) : DOCUMENTEVENT_UNSUPPORTED;
  // A DC refused at CREATEDCPRE, or not made by CREATEDCPOST (no DC), has
  // no DELETEDC to come; the handle's value may name another printer later.
  if (iEsc == DOCUMENTEVENT_DELETEDC || (iEsc == DOCUMENTEVENT_CREATEDCPRE && answer == DOCUMENTEVENT_FAILURE) ||
      (iEsc == DOCUMENTEVENT_CREATEDCPOST && !hdc)) {
    std::lock_guard<std::mutex> lock(g_dc_modules_mutex);
    dc_modules().erase(hPrinter);
  }
  return answer;
}

PEL_SPOOL_API LONG AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                               DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput) {
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_ADVANCED | (pDevModeInput ? DM_IN_BUFFER : 0);
  return DocumentPropertiesW(hWnd, hPrinter, pDeviceName, pDevModeOutput, pDevModeInput, mode) == kIdOk ? 1 : 0;
}

PEL_SPOOL_API BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter) {
  std::u16string name = printer_name(hPrinter);
  if (name.empty()) return FALSE;
  ConfigModule module(to_utf8(name));
  auto sheets = module.get<PFN_DrvDevicePropertySheets>("DrvDevicePropertySheets");
  if (!sheets) return FALSE;
  DEVICEPROPERTYHEADER hdr{};
  hdr.cbSize = sizeof hdr;
  // Asked, never tried: a trial write would change the printer.
  hdr.Flags = IsUserAnAdmin() ? 0 : DPS_NOPERMISSION;
  hdr.hPrinter = hPrinter;
  hdr.pszPrinterName = name.data();
  DWORD result = 0;
  return common_sheet(hWnd, sheets, reinterpret_cast<LPARAM>(&hdr), &result) > 0;
}

PEL_SPOOL_API int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                      const DEVMODEW* pDevMode) {
  HANDLE printer = nullptr;
  if (!pDevice || !OpenPrinterW(pDevice, &printer, nullptr)) return -1;
  int answer = -1;
  {
    ConfigModule module(to_utf8(pDevice));
    if (auto caps = module.get<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities")) {
      std::u16string device = pDevice;
      answer = static_cast<int>(
          caps(printer, device.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
    }
  }
  ClosePrinter(printer);
  return answer;
}

PEL_SPOOL_API HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
  if (Level != 2 || !info || !info->pPrinterName || !info->pDriverName || !info->pPortName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (const DWORD hook = g_failNextAddPrinter.exchange(0)) {
    SetLastError(hook);
    return nullptr;
  }
  pel::SpoolPrinter p;
  p.name = to_utf8(info->pPrinterName);
  // Connections to other machines' printers are not added as printers.
  if (SpoolStore::is_connection_name(p.name)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  p.driver = to_utf8(info->pDriverName);
  p.port = to_utf8(info->pPortName);
  if (!SpoolStore::port(p.port)) {
    SetLastError(ERROR_UNKNOWN_PORT);
    return nullptr;
  }
  if (info->pComment) p.comment = to_utf8(info->pComment);
  if (info->pLocation) p.location = to_utf8(info->pLocation);
  if (info->pDatatype) p.datatype = to_utf8(info->pDatatype);
  if (info->pShareName) p.share_name = to_utf8(info->pShareName);
  p.attributes = info->Attributes;
  if (info->pDevMode) {
    // Only the fixed part is read before its sizes are known.
    if (info->pDevMode->dmSize != sizeof(DEVMODEW)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    p.devmode.assign(reinterpret_cast<const char*>(info->pDevMode),
                     size_t(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra);
  }
  std::string error;
  if (const uint32_t code = SpoolStore::add_printer_code(p, &error); code != ERROR_SUCCESS) {
    SetLastError(code);
    return nullptr;
  }
  // A module that refuses the new printer takes it away again.
  bool refused = false;
  {
    ConfigModule module(p.name);
    if (p.devmode.empty()) store_default_devmode(module, p.name);
    if (auto event = module.get<PFN_DrvPrinterEvent>("DrvPrinterEvent")) {
      std::u16string name = to_utf16(p.name);
      refused = !event(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    }
  }
  if (refused) {
    SpoolStore::delete_printer(p.name, &error);
    SetLastError(ERROR_CANCELLED);
    return nullptr;
  }
  // The user's WIN.INI lines of the printer, as Windows keeps them.
  std::u16string name = to_utf16(p.name);
  const std::u16string device = to_utf16("winspool," + p.port), ports = to_utf16("winspool," + p.port + ",15,45");
  WriteProfileStringW(u"devices", name.c_str(), device.c_str());
  WriteProfileStringW(u"PrinterPorts", name.c_str(), ports.c_str());
  // The new printer's handle may change it, as the caller could add it.
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(name.c_str(), &h, &all) ? h : nullptr;
}

PEL_SPOOL_API BOOL DeletePrinter(HANDLE hPrinter) {
  std::u16string name = printer_name(hPrinter);
  if (name.empty()) return FALSE;
  {
    ConfigModule module(to_utf8(name));
    if (auto event = module.get<PFN_DrvPrinterEvent>("DrvPrinterEvent")) event(name.data(), PRINTER_EVENT_DELETE, 0, 0);
  }
  std::string error;
  if (!SpoolStore::delete_printer(to_utf8(name), &error)) {
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  WriteProfileStringW(u"devices", name.c_str(), nullptr);
  WriteProfileStringW(u"PrinterPorts", name.c_str(), nullptr);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace {

// "a.b.c.d" of a 64-bit driver version, 0 for none.
std::string version_text(uint64_t v) {
  if (!v) return "";
  return std::to_string((v >> 48) & 0xFFFF) + "." + std::to_string((v >> 32) & 0xFFFF) + "." +
         std::to_string((v >> 16) & 0xFFFF) + "." + std::to_string(v & 0xFFFF);
}

}  // namespace

PEL_SPOOL_API void pel_fail_next_add_printer(DWORD error) { g_failNextAddPrinter = error; }

PEL_SPOOL_API BOOL AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD) {
  return AddPrinterDriverW(pName, Level, pDriverInfo);
}

PEL_SPOOL_API BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  // Level 6 begins with level 3's members.
  auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo);
  if ((Level != 3 && Level != 6) || !info || !info->pName || !info->pDriverPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pName && *pName) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  namespace fs = std::filesystem;
  pel::SpoolDriver d;
  d.name = to_utf8(info->pName);
  if (info->pEnvironment && *info->pEnvironment) d.environment = to_utf8(info->pEnvironment);
  // Plain names come from the printer-driver folder, as on Windows.
  const bool plain = fs::path(to_utf8(info->pDriverPath)).is_relative();
  const std::string driverFolder = SpoolStore::driver_directory(d.environment);
  const fs::path folder = plain ? fs::path(driverFolder) : fs::path(to_utf8(info->pDriverPath)).parent_path();
  bool sameFolder = !folder.empty();
  std::vector<std::string> named;
  auto base = [&](LPCWSTR file) -> std::string {
    if (!file || !*file) return "";
    std::string text = to_utf8(file);
    for (char& c : text)
      if (c == '\\') c = '/';
    fs::path f(text);
    if (plain) {
      // Only a name of the folder itself: nothing may lead out of it.
      if (f.is_absolute() ? f.parent_path() != folder && f.parent_path() != SpoolStore::driver_directory("Windows x64")
                          : f.has_parent_path())
        sameFolder = false;
    } else if (f.has_parent_path() && f.parent_path() != folder) {
      sameFolder = false;
    }
    const std::string leaf = f.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") sameFolder = false;
    named.push_back(leaf);
    return leaf;
  };
  d.driver_path = base(info->pDriverPath);
  d.data_file = base(info->pDataFile);
  d.config_file = base(info->pConfigFile);
  d.help_file = base(info->pHelpFile);
  for (LPCWSTR f = info->pDependentFiles; f && *f; f += std::u16string(f).size() + 1) d.dependent_files.push_back(base(f));
  if (info->pMonitorName) d.monitor = to_utf8(info->pMonitorName);
  if (info->pDefaultDataType && *info->pDefaultDataType) d.default_datatype = to_utf8(info->pDefaultDataType);
  if (Level == 6) d.version = version_text(reinterpret_cast<const DRIVER_INFO_6W*>(pDriverInfo)->dwlDriverVersion);
  if (!sameFolder) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto old = SpoolStore::driver(d.name);
  std::string oldFolder = old ? fs::path(old->driver_path).parent_path().string() : "";
  std::string error;
  if (plain) {
    // Only the named files, each copied into a new folder that lands whole.
    if (!SpoolStore::valid_name(d.name) || driverFolder.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const std::string staged = SpoolStore::make_staging(d.environment, &error);
    if (staged.empty()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // The environment's folder, else the one of the drivers this system loads,
    // where a program asking for the printer-driver folder puts its files.
    const std::string native = SpoolStore::driver_directory("Windows x64");
    std::error_code ec;
    auto abandon = [&](DWORD e) {
      fs::remove_all(staged, ec);
      SetLastError(e == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : e);
      return FALSE;
    };
    auto copy = [&](const std::string& from, const std::string& to) {
      const std::u16string a = to_utf16(from), b = to_utf16(to);
      return CopyFileW(reinterpret_cast<LPCWSTR>(a.c_str()), reinterpret_cast<LPCWSTR>(b.c_str()), FALSE) != 0;
    };
    for (const std::string& f : named) {
      if (f.empty()) continue;
      // A "NAME.dll" is the module NAME.so with its texts NAME.res, as the loader maps it.
      std::vector<std::string> files = {f};
      const bool module = f.size() > 4 && strcasecmp(f.c_str() + f.size() - 4, ".dll") == 0;
      std::string folderOf;
      for (const std::string& dir : {driverFolder, native}) {
        if (dir.empty() || !folderOf.empty()) continue;
        if (fs::exists(dir + "/" + f, ec)) folderOf = dir;
        else if (module && fs::exists(dir + "/" + f.substr(0, f.size() - 4) + ".so", ec)) {
          folderOf = dir;
          files = {f.substr(0, f.size() - 4) + ".so", f.substr(0, f.size() - 4) + ".res"};
        }
      }
      if (folderOf.empty()) return abandon(ERROR_FILE_NOT_FOUND);
      for (size_t k = 0; k < files.size(); ++k) {
        if (k > 0 && !fs::exists(folderOf + "/" + files[k], ec)) continue;  // texts are optional
        if (!copy(folderOf + "/" + files[k], staged + "/" + files[k])) return abandon(GetLastError());
      }
    }
    if (!SpoolStore::land_driver(d, staged, &error)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  } else if (!SpoolStore::add_driver(d, folder.string(), &error)) {
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!old) return TRUE;
  std::u16string oldDir = to_utf16(oldFolder);
  for (const pel::SpoolPrinter& p : SpoolStore::printers()) {
    if (p.driver != d.name) continue;
    ConfigModule module(p.name);
    if (auto upgrade = module.get<PFN_DrvUpgradePrinter>("DrvUpgradePrinter")) {
      std::u16string name = to_utf16(p.name);
      DRIVER_UPGRADE_INFO_1 u{name.data(), oldDir.data()};
      upgrade(1, reinterpret_cast<BYTE*>(&u));
    }
  }
  return TRUE;
}
