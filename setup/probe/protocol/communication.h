// The plug-in's one communication object: everything the plug-in knows
// between two export calls, from Initialize to Terminate.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/plugin_setting.h"
#include "config/support_setting.h"
#include "config/trace_log.h"
#include "device/access_point_list.h"
#include "platform/winmodule.h"
#include "printers/installation_steps.h"
#include "printers/printer.h"
#include "search/check_printer.h"
#include "search/device_setting.h"
#include "documents/param_deserializer.h"
#include "documents/settings_requests.h"
#include "install/install.h"
#include "install/setup_util.h"
#include "install/update.h"
#include <vector>

namespace probe {

class CCommunicationIml {
 public:
  // `modulePath`: the plug-in's own file; `hostProgram`: the host's path
  // (empty: the running program).
  explicit CCommunicationIml(std::u16string modulePath, std::u16string hostProgram = {});
  ~CCommunicationIml();
  CCommunicationIml(const CCommunicationIml&) = delete;
  CCommunicationIml& operator=(const CCommunicationIml&) = delete;

  BOOL Initialize();
  // `folder` (ending in a separator) holds the plug-in INI and the driver
  // INI files in place of the module's folder and the driver base folder.
  BOOL InitializeEx(const WCHAR* folder);
  // Chooses the driver INI: the language's file, else "%smn.ini".
  BOOL GetDrvINIFile();
  void Terminate();

  int EnumTarget(const WCHAR* request);
  BOOL GetFirstTarget(WCHAR* buffer, DWORD bufferBytes, DWORD* needed);
  BOOL GetNextTarget(WCHAR* buffer, DWORD bufferBytes, DWORD* needed);
  BOOL SetTarget(const WCHAR* target, WCHAR* buffer, DWORD bufferBytes, DWORD* needed);
  BOOL Is(const WCHAR* request);
  BOOL Get(const WCHAR* request, WCHAR* buffer, DWORD bufferBytes, DWORD* needed);
  int Enum(const WCHAR* request);
  BOOL GetFirst(WCHAR* buffer, DWORD bufferBytes, DWORD* needed);
  BOOL GetNext(WCHAR* buffer, DWORD bufferBytes, DWORD* needed);
  BOOL Set(const WCHAR* request);
  BOOL Action(const WCHAR* request);

  // The log the exports copy for each call.
  const CTraceLog& TraceLog() const { return log_; }
  uint16_t Language() const { return language_; }
  const std::u16string& DriverIniPath() const { return drvIniPath_; }
  const std::u16string& DriverIniFile() const { return drvIniFile_; }
  const std::u16string& DriverBaseFolder() const { return driverBaseFolder_; }
  const std::u16string& CurrentModel() const { return currentModel_; }
  int32_t OsCode() const { return osCode_; }
  bool WirelessLibraryLoaded() const { return wlan_ != nullptr; }
  const CPrinter& Printer() const { return *printer_; }
  const std::u16string& ComDllFolder() const { return comDllFolder_; }
  const std::u16string& TempFolder() const { return tempFolder_; }
  const std::vector<DeviceEntry>& FoundDevices() const { return found_; }
  CDeviceSetting& DeviceSetting() { return device_; }
  int32_t ConnectionKind() const { return connectionKind_; }

  // One device as the plug-in reports it.
  static TargetInfo MakeTargetInfo(const DeviceEntry& device);

  // The device checks on the selected device (results as the actions and
  // requests report them).
  uint32_t DetectDeviceOnNetwork();
  uint32_t VerifyPrinterAtAddress(const std::u16string& mac, const std::u16string& address);
  BOOL SendPreWLParamsCommandAndCheckResult();
  uint32_t GetPreWLParamsStatus();
  // 1 when a supported printer answered at the address (family 1 IPv4, any
  // other IPv6); it is then the selected device, `out` its target.
  int32_t GetPrinterInfoFromIP(const std::u16string& address, int32_t family, TargetInfo* out);
  // The selected device, null when none.
  const DeviceEntry* SelectedDevice() const {
    return selected_ < found_.size() ? &found_[selected_] : nullptr;
  }
  const TargetInfo& SelectedTarget() const { return selectedTarget_; }

  // The "Install Printer Driver" action on the selected device.
  BOOL InstallPrinterDriver(InstallInfo info);
  // "Quit Wireless Network Connection Test": FALSE only when the printer
  // answers another status than "0".
  BOOL ClearPreWLParamsStatus();
  // Non-zero once an installation or a set-up run asked for a restart.
  int32_t RestartState() const { return restart_; }
  int32_t InstallCount() const { return installCount_; }
  int32_t InstallationLanguageFlag() const { return installationLanguage_; }
  // Non-zero once the computer's wireless profile was found.
  int32_t ProfileFound() const { return profileFound_; }
  // The access points of the last Enum and the walk's position.
  const AccessPointList& ItemList() const { return items_; }
  CInstall& Installer() { return *install_; }
  CUpdate& Updater() { return *update_; }
  // The dotted-decimal rule: four decimal numbers below 256, the first in
  // the highest byte; any other text gives 0.
  static uint32_t DottedAddressValue(const std::u16string& text);
  // A set-up command of the software lists split into program, path
  // argument and switches, its placeholders filled (an address only when
  // it parses as one, so no text of the device becomes an argument).
  struct SetupCommand {
    std::u16string program, pathArgument, arguments;
  };
  SetupCommand BuildSetupCommand(const std::u16string& entry, const std::u16string& target, bool install) const;

 private:
  BOOL initialize(bool withIndonesian);
  void fillLanguageFiles(bool withIndonesian);
  void bindWirelessLibrary();
  void releaseWirelessLibrary();
  BOOL nextTarget(WCHAR* buffer, DWORD bytes, DWORD* needed);
  BOOL launchInstallEntry(const std::vector<std::u16string>& list, size_t index, const std::u16string& path);
  BOOL updateSoftware(const WCHAR* request);
  BOOL inComDllFolder(const std::function<BOOL()>& body);
  // The questions and answers of Is and Get that need more than a line.
  BOOL wlanOption(const IsRequest& request);
  BOOL currentFaxSettings(WCHAR* buffer, DWORD bytes, DWORD* needed);
  BOOL availableWirelessProfile(std::u16string* document);
  // The "WPS Static-PIN Connection" search: at most one device.
  int wpsSearch();
  BOOL itemAnswer(const char16_t* name, bool endAfterCopy, WCHAR* buffer, DWORD bytes, DWORD* needed);
  template <typename... A>
  void trace(const WCHAR* format, const A&... args) const {
    TraceStream s = log_.OpenStream();
    log_.WriteLine(s, true, format, args...);
  }

  std::u16string modulePath_;
  std::u16string hostProgram_;
  HMODULE wlan_ = nullptr;
  std::array<FARPROC, 9> wlanFunctions_{};
  std::unique_ptr<CPluginSetting> settings_;
  // The installation engines: the first owns the installer core library.
  std::unique_ptr<CInstall> install_;
  std::unique_ptr<CUpdate> update_;
  int32_t installCount_ = 0;
  int32_t restart_ = 0;
  int32_t installationLanguage_ = 0;
  int32_t profileFound_ = 0;
  AccessPointList items_;
  // The software-launch record handed to every set-up run.
  CSetupUtil launch_;
  int32_t launchVersion_ = 0;
  std::unique_ptr<CPrinter> printer_;
  // The printer list's network search and installation steps.
  std::unique_ptr<CCheckPrinter> checker_;
  std::unique_ptr<CInstallationSteps> listSteps_;
  std::u16string comDllFolder_;
  std::u16string tempFolder_;
  SupportSetting support_;
  CTraceLog log_;
  std::u16string iniFolder_;
  uint16_t language_ = 9;
  std::u16string drvIniPath_;
  std::u16string drvIniFile_;
  std::u16string driverBaseFolder_;
  std::map<uint16_t, std::u16string> languageFiles_;
  int32_t osCode_ = 20;
  std::u16string currentModel_;

  // The last search's devices and what GetFirstTarget and GetNextTarget
  // hand out; the kept copies are those of the last network search without
  // a subnet address.
  CDeviceSetting device_;
  std::vector<DeviceEntry> found_;
  std::vector<std::unique_ptr<TargetInfo>> targets_;
  std::vector<DeviceEntry> keptFound_;
  std::vector<std::unique_ptr<TargetInfo>> keptTargets_;
  size_t position_ = 0;
  int32_t connectionKind_ = 1;
  int32_t wps_ = 0;
  SearchRequestOptions requestOptions_;
  // An index into found_ (the list may grow while it is held); past the
  // end when none is selected.
  size_t selected_ = static_cast<size_t>(-1);
  TargetInfo selectedTarget_{};
};

}  // namespace probe
