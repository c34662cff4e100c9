// The spooler's calls into a printer's configuration module: property
// sheets through the common sheet host, capabilities, printer events and
// driver upgrades. A module or export that is missing gets the failure
// answer an application expects from Windows.
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/printadmin.h"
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
  pel::SpoolPrinter p;
  p.name = to_utf8(info->pPrinterName);
  // Connections to other machines' printers are not added as printers.
  if (SpoolStore::is_connection_name(p.name)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  p.driver = to_utf8(info->pDriverName);
  p.port = to_utf8(info->pPortName);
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
  // The new printer's handle may change it, as the caller could add it.
  HANDLE h = nullptr;
  std::u16string name = to_utf16(p.name);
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
  return TRUE;
}

PEL_SPOOL_API BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo);
  if (Level != 3 || !info || !info->pName || !info->pDriverPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(to_utf8(info->pDriverPath)).parent_path();
  bool sameFolder = true;
  auto base = [&](LPCWSTR file) -> std::string {
    if (!file || !*file) return "";
    fs::path f(to_utf8(file));
    if (f.has_parent_path() && f.parent_path() != folder) sameFolder = false;
    return f.filename().string();
  };
  pel::SpoolDriver d;
  d.name = to_utf8(info->pName);
  if (info->pEnvironment && *info->pEnvironment) d.environment = to_utf8(info->pEnvironment);
  d.driver_path = base(info->pDriverPath);
  d.data_file = base(info->pDataFile);
  d.config_file = base(info->pConfigFile);
  d.help_file = base(info->pHelpFile);
  for (LPCWSTR f = info->pDependentFiles; f && *f; f += std::u16string(f).size() + 1) d.dependent_files.push_back(base(f));
  if (info->pMonitorName) d.monitor = to_utf8(info->pMonitorName);
  if (info->pDefaultDataType && *info->pDefaultDataType) d.default_datatype = to_utf8(info->pDefaultDataType);
  if (!sameFolder) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto old = SpoolStore::driver(d.name);
  std::string oldFolder = old ? fs::path(old->driver_path).parent_path().string() : "";
  std::string error;
  if (!SpoolStore::add_driver(d, folder.string(), &error)) {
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
