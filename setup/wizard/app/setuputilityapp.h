// The wizard's application object `theApp`: what every page shares, the
// log, the result code and the single-instance lock.
//
// Names other parts of the installer use for the same members:
//   member                 also called
//   m_strModuleDir         the program folder
//   m_wUILanguage          the UI language, gUILanguage
//   m_pPluginClient        the plug-in binding
//   m_nResultCode          the silent-mode result, the exit status
//   m_bLastPageMinimized   the last-page-minimized switch of the page base
//   m_bResetWindowPosition the pages' reset switch of the saved rectangle
//   m_bSupportToolsRequest m_bRestartedForSupportTool, m_bChangeRequested
//   m_nConnectMethod       m_nConfigMethod
//   m_nSearchMode          m_nSearchKind
//   m_bReturnOnBack        m_bFromConfirmWifiStatus
//   m_faxCountryList       m_faxCountryCodes (and the line type and tone pulse lists)
//   m_currentFaxSettings   m_faxSettings
//   m_strModuleDir         m_strModuleFolder
//   m_strProgramFilesDir   m_strInstallFolder
//   m_vecDriverKinds       m_vecDriverTypes
//   m_commandLine.defaultPrinter  m_bCmdDefaultPrinter
//   m_bBackPressed         m_bBackward
//   m_bCommunitySearch     m_bUseCommunityName
//   m_ipModeList           m_arrIPModeList
//   m_ipv4ModeList         m_arrIPv4ModeList
//   m_arrConfiguredMacs    m_configuredPrinters
//   m_nSettingEntry        m_nSettingsState
//   m_ipSettingsSent       m_appliedIPSettings
//   m_apSettings           m_wirelessCheckInfo
//   m_panelLanguages       m_vecPanelLanguages
//   m_bManualAccessPoint   m_bManualWirelessSetting
//   m_selectedAccessPoint  m_selectedAP
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/environment.h"
#include "config/answerxml.h"
#include "config/ipaddresssettings.h"
#include "config/pluginrecords.h"
#include "config/wirelesscheckinfo.h"
#include "config/wirelessnetworksettings.h"
#include "platform/wingdi.h"
#include "platform/winnls.h"
#include "platform/winuser.h"
#include "platform/wsprintf.h"
#include "trace_writer.h"

class CPluginClient;
class CTemplateDlg;

// Makes the page of a code from 3 to 58 (the pages live above the
// application, so the program hands their table in).
using WizardPageFactory = std::unique_ptr<CTemplateDlg> (*)(int code);

class CSetupUtilityApp {
 public:
  CSetupUtilityApp();
  ~CSetupUtilityApp();
  CSetupUtilityApp(const CSetupUtilityApp&) = delete;
  CSetupUtilityApp& operator=(const CSetupUtilityApp&) = delete;

  // Lock, configuration and plug-in client go; the members keep their values.
  void ReleaseResources();

  // Start-up and the page loop; FALSE always (the wizard has ended).
  BOOL InitInstance(int argc, const char* const* argv, WizardPageFactory pages);
  // The process's exit code: the result code in silent mode, else 0.
  int ExitInstance();
  // Runs the page loop from `start` (exposed for the loop's tests).
  void RunPageLoop(int start, WizardPageFactory pages);
  // 1 begins the wait cursor, 0 restores the arrow.
  void DoWaitCursor(int begin);

  void SetResultCode(int code);
  // A line to an open log stream when logging is on; TRUE when written.
  template <typename... A>
  BOOL WriteLog(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, const A&... args) {
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    return WriteLogV(stream, stamp, format, pel::FormatArgs{items, sizeof...(A)});
  }
  BOOL WriteLogV(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args);
  // The one UTF-8 line of a log given on the command line.
  template <typename... A>
  BOOL WriteCommandLineLog(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, const A&... args) {
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    return WriteCommandLineLogV(stream, stamp, format, pel::FormatArgs{items, sizeof...(A)});
  }
  BOOL WriteCommandLineLogV(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args);
  // The wizard's log opened for appending; closed when logging has no file.
  pelsetup::TraceStream OpenLog() const;
  BOOL LoggingOn() const;

  BOOL IsNetFrameworkInstalled();
  HBITMAP LoadCachedBitmap(UINT id, int width, int height);
  void ReacquireInstanceMutex();
  std::u16string GetMarkerLogPath();
  const std::u16string& GetCmdLogPath() const { return m_commandLine.logPath; }

  BOOL m_bDefaultPrinter = TRUE;
  DWORD m_dwElevatedProcessId = 0;
  BOOL m_bSupportToolsRequest = FALSE;
  CPluginClient* m_pPluginClient = nullptr;
  std::vector<DWORD> m_vecDriverKinds{9};
  int m_flow = 0;
  int m_flowInstall = 0;
  std::u16string m_strProgramFilesDir;
  std::u16string m_strNetFrameworkVersion = u"4.5.2";
  std::u16string m_strModuleDir;
  std::u16string m_strExeName;
  std::map<UINT, std::u16string> m_mapResourceNames;
  BOOL m_bWebPack = FALSE;
  std::vector<HMODULE> m_vecPreloadedModules;
  BOOL m_bSilentMode = FALSE;
  WizardCommandLine m_commandLine;
  int m_nResultCode = 0;
  HICON m_hAppIcon = nullptr;
  RECT m_rcLastPage{};
  CInstanceLock m_hInstanceMutex;
  std::u16string m_strLogPath;
  std::u16string m_strMarkerLogPath;
  BOOL m_bMarkerLog = FALSE;
  BOOL m_bCmdLineLog = FALSE;
  LANGID m_wUILanguage = 1033;
  BOOL m_bLastPageMinimized = FALSE;
  BOOL m_bResetWindowPosition = FALSE;
  std::u16string m_strRawCommandLine;
  // The printers of the discovery road: the list's rows, the last automatic
  // hits, the printers typed on the add-printer pages, the chosen ones.
  std::vector<WIZARD_TARGET> m_vecFoundTargets;
  std::vector<WIZARD_TARGET> m_vecSearchTargets;
  std::vector<WIZARD_TARGET> m_vecManualTargets;
  std::vector<WIZARD_TARGET> m_vecInstallTargets;
  std::vector<WIZARD_TARGET> m_vecInstallTargetsPlain;
  std::vector<WIZARD_TARGET> m_vecCheckedTargets;
  WIZARD_TARGET m_curTarget{};
  WIZARD_TARGET m_installTarget{};
  WIZARD_TARGET m_installTargetPlain{};
  WIZARD_TARGET m_manualTarget{};
  std::u16string m_strInstallModel;
  // The SNMP read community the user typed, in double quotes; never logged.
  std::u16string m_strCommunityName;
  BOOL m_bCommunitySearch = FALSE;
  BOOL m_bInstallScannerDriver = TRUE;
  // The printer's connection was set up in this run.
  BOOL m_bConnectionSetUp = FALSE;
  // 2 on the network and existing-port roads.
  int m_nInstallMode = 1;
  // The finish page offers the test page only when set.
  BOOL m_bShowTestPageLink = TRUE;
  // A connection method was chosen on the connection page.
  BOOL m_bMethodChosen = FALSE;
  // The software confirmation page started this installation: it ends
  // with the plug-in's software request for m_strProgramFilesDir.
  BOOL m_bSoftwareConfirmed = FALSE;
  BOOL m_bNotDefaultPrinter = FALSE;
  BOOL m_bBackPressed = FALSE;
  BOOL m_bReturnOnBack = FALSE;
  // The incorrect-IP page's Back returns to the IP settings page (once).
  BOOL m_bFromIPSettingPage = FALSE;
  // The configuration roads: how the printer is reached (1 to 3 fax, IP,
  // wireless over USB; 4 to 6 the same over the network), the search the
  // printer-search page runs and the PC's first wireless profile.
  int m_nConnectMethod = 0;
  int m_nSearchMode = 1;
  std::u16string m_szWirelessProfile;
  // Check marks of the list rows by row index, kept over one trip to an
  // add-printer page.
  std::map<int, int> m_mapListChecks;
  BOOL m_bKeepListChecks = FALSE;
  BOOL m_bManualAddressSearch = FALSE;
  // The printer-settings page's result for the install thread: share name
  // per row (empty: not shared), the selected row's share, the default row.
  std::vector<std::u16string> m_vecShareNames;
  std::u16string m_strShareName;
  BOOL m_bSharePrinter = FALSE;
  int m_nDefaultPrinterIndex = 0;
  // The wireless roads and the quick setup's search: look for the printer
  // just configured (by its MAC address in m_curTarget) instead of searching
  // in stages; where the IP setting began (1 first visit: defaults; 2 and 4
  // returning: the IP page's remembered input; 3 after the settings went);
  // the printer restarts after a setting change; the model takes part over
  // wireless; the WPS request is out.
  BOOL m_bSearchConfiguredPrinter = FALSE;
  int m_nSettingEntry = 1;
  BOOL m_bPrinterRestarting = FALSE;
  BOOL m_bQuickSetupWireless = FALSE;
  std::atomic<BOOL> m_bWpsSearchRunning{FALSE};
  const std::u16string& GetCmdPrinterName() const { return m_commandLine.printerName; }
  // The wizard's own log, open from start-up step 21 until the loop ends.
  pelsetup::TraceStream m_log;
  struct CachedBitmap {
    UINT id = 0;
    HBITMAP bitmap = nullptr;
  };
  static constexpr int kBitmapSlots = 100;
  CachedBitmap m_bitmapCache[kBitmapSlots];
  // The configuration roads: the IP mode chosen (1 dual stack, 2 IPv4 only,
  // 3 IPv6 only), the printer's option lists (each read at most once a run:
  // a list without codes counts as not read), its current fax settings, and
  // the MAC addresses of the printers changed in this run.
  int m_nIPMode = 0;
  CodeArray m_ipModeList;
  CodeArray m_ipv4ModeList;
  CodeArray m_wirelessProtocolList;
  CodeArray m_faxCountryList;
  CodeArray m_faxLineTypeList;
  CodeArray m_faxTonePulseList;
  FAX_SETTINGS m_currentFaxSettings{};
  std::vector<std::u16string> m_arrConfiguredMacs;
  // The settings pages' records: the IPv4 type chosen (1 DHCP, 2 manual,
  // 3 automatic), the IP settings to send, the copy taken when they were
  // sent and the IP page's remembered input; the wireless settings to send
  // and the access point with its key as picked or typed (the key lives
  // only here and in the request); the printer's panel languages; how the
  // wireless pages were reached; and the default IP page having led to the
  // confirmation.
  int m_nIPv4Mode = 0;
  CIPAddressSettings m_ipSettings;
  CIPAddressSettings m_ipSettingsSent;
  CIPAddressSettings m_ipSettingsPage;
  CWirelessNetworkSettings m_wirelessSettings;
  CWirelessCheckInfo m_apSettings;
  std::vector<LANGID> m_panelLanguages;
  BOOL m_bManualAccessPoint = FALSE;
  BOOL m_bOpenAccessPoint = FALSE;
  BOOL m_bConfirmFromDefaultIP = FALSE;
  // The access points of the printer's last scan and the one chosen.
  std::vector<ACCESS_POINT> m_vecAccessPoints;
  ACCESS_POINT m_selectedAccessPoint{};
  // Waits for page workers that may still call the plug-in; the page loop
  // runs it before the plug-in is terminated.
  void (*m_pfnWaitForWorkers)() = nullptr;
};

extern CSetupUtilityApp theApp;

// A line to an open log stream whether logging is on or not.
BOOL WriteLogUnchecked(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args);

// The raw command line as the log shows it: the value after "cm" left out.
std::u16string CommandLineForLog(int argc, const char* const* argv);
