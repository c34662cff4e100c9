/*
 * Searches for printers on a worker thread while the page's bar moves by time. StartSearchThread
 * picks one of two searches by flow and model: the general one tries WPS, then the network, then
 * USB, and the other looks for the printer just configured. The worker puts its findings into
 * theApp and posts one message; the handler for it joins the worker before anything is read, and
 * Leave opens the next page. Before plug-in calls and around pauses the worker passes the page's
 * gate, where it can be held.
 */
#include "searchprinterdlg.h"

#include <vector>

#include "app/environment.h"
#include "app/localize.h"
#include "app/osversion.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/requestxml.h"
#include "pages/printerdiscoverysearch.h"
#include "platform/commctrl.h"
#include "platform/winmodule.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/wintime.h"

namespace {

constexpr UINT kServer2008 = 19;
// The bar counts 20 steps a second of the time-out; the 200 ms timer
// moves it five, so a search of the whole time-out fills a quarter of it.
constexpr int kStepsPerSecond = 20;
// With the pause before each attempt, the six configured searches take at least 6 x 200 = 1200 ms
// when nothing answers, plus the time of the plug-in calls.
constexpr int kWpsAttempts = 3, kConfiguredAttempts = 6;
constexpr DWORD kAttemptPauseMs = 200;
constexpr size_t kProfileLimit = 1023;
constexpr DWORD kWlanClientVersion = 2;
// A reason the WLAN library gives, not an error code: no wireless interface can carry the hosted
// network at the moment.
constexpr DWORD kWlanInterfaceUnavailable = 12;

const CModelSetting* FirstModel() {
  // Null without an INI file or without models, so callers must check it. The pointer refers into
  // the INI file's own map and lasts no longer than that entry.
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// The worker waits at the page's gate, then on the platform's clock.
void Pause(CWizardPage& page, DWORD milliseconds) {
  // The gate is passed on both sides of the sleep, so a hold that begins during the sleep is still
  // noticed before the worker goes on.
  page.Gate().Pass();
  ::Sleep(milliseconds);
  page.Gate().Pass();
}

// The worker posts and never sends: the handlers wait for the worker to end, so a send would leave
// both waiting for each other.
void Post(CWizardPage& page, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(page.m_hWnd, message, wParam, lParam);
}

CPluginClient* Client() { return theApp.m_pPluginClient; }

int Enumerate(CWizardPage& page, const std::u16string& request) {
  page.Gate().Pass();
  CPluginClient* client = Client();
  // Without a plug-in the search counts as having found nothing.
  return client ? client->EnumTarget(request.c_str()) : 0;
}

// Targets are read in sequence: first is TRUE for the first printer of an enumeration and FALSE
// for the following ones, so a loop has to read even the printers it then rejects.
BOOL ReadTarget(CWizardPage& page, bool first, WIZARD_TARGET& out) {
  const std::u16string xml = ReadEnumeratedTarget(page, first);
  // Cleared before parsing, so nothing of an earlier printer stays in a reused structure.
  out = WIZARD_TARGET{};
  return !xml.empty() && ParseDeviceXml(xml, out);
}

std::u16string NetworkRequest() {
  const int mode = gINIFile ? gINIFile->m_nWSDMode : 1;
  // Mode 0 asks for WSD alone and mode 2 for network and WSD together. Mode 1, an unlisted value
  // or a missing INI file gives the plain network search.
  const DWORD code = mode == 0 ? kConnectionWSD : mode == 2 ? kConnectionNetworkWSD : kConnectionNetwork;
  std::u16string xml;
  BuildEnumTargetXml(xml, u"", code);
  return xml;
}

// The PC's hosted network (its soft access point) over the WLAN library,
// bound by name when first used. Where the library does not exist the step
// is skipped: FALSE.
using WlanOpenHandleFn = DWORD (*)(DWORD, void*, DWORD*, HANDLE*);
using WlanHostedNetworkFn = DWORD (*)(HANDLE, DWORD*, void*);
using WlanCloseHandleFn = DWORD (*)(HANDLE, void*);

// Holds the library loaded for the length of one call. Function pointers from Bind are valid only
// while this object lives.
struct WlanLibrary {
  HMODULE module = LoadLibraryW(u"wlanapi.dll");
  ~WlanLibrary() {
    if (module) FreeLibrary(module);
  }
  template <typename F>
  F Bind(const char* name) const {
    // Null for a missing library as well as for a missing function, so callers test only the
    // pointer. F has to match the function's real signature, as the cast checks nothing.
    return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
  }
};

BOOL SetHostedNetwork(BOOL start, BOOL stop) {
  WlanLibrary wlan;
  auto open = wlan.Bind<WlanOpenHandleFn>("WlanOpenHandle");
  auto close = wlan.Bind<WlanCloseHandleFn>("WlanCloseHandle");
  if (!open || !close) return FALSE;
  DWORD negotiated = 0;
  HANDLE client = nullptr;
  if (open(kWlanClientVersion, nullptr, &negotiated, &client) != 0) return FALSE;
  BOOL ok = TRUE;
  // On this system the network is neither started nor stopped: the call only opens and closes a
  // client and returns TRUE.
  if (GetOSVersion() != kServer2008) {
    DWORD reason = 0;
    if (start) {
      auto force = wlan.Bind<WlanHostedNetworkFn>("WlanHostedNetworkForceStart");
      // A start refused because no interface is available still counts as success. If start and
      // stop are both set, start wins.
      ok = force && (force(client, &reason, nullptr) == 0 || reason == kWlanInterfaceUnavailable);
    } else if (stop) {
      auto force = wlan.Bind<WlanHostedNetworkFn>("WlanHostedNetworkForceStop");
      ok = force && force(client, &reason, nullptr) == 0;
    }
  }
  // Reached after a failed start or stop too, so an opened client is closed in each case.
  close(client, nullptr);
  return ok;
}

void StopHostedNetwork() {
  WlanLibrary wlan;
  auto open = wlan.Bind<WlanOpenHandleFn>("WlanOpenHandle");
  auto close = wlan.Bind<WlanCloseHandleFn>("WlanCloseHandle");
  auto stop = wlan.Bind<WlanHostedNetworkFn>("WlanHostedNetworkForceStop");
  if (!open || !close || !stop) return;
  DWORD negotiated = 0, reason = 0;
  HANDLE client = nullptr;
  if (open(kWlanClientVersion, nullptr, &negotiated, &client) != 0) return;
  // The stop is sent only if the service agreed on version 2 or later. Failures are ignored, as
  // the search goes on either way.
  if (negotiated >= 2) stop(client, &reason, nullptr);
  close(client, nullptr);
}

// The first of the PC's wireless profiles, as the plug-in lists them.
BOOL ReadWirelessProfile(CWizardPage& page) {
  CPluginClient* client = Client();
  if (!client) return FALSE;
  // FALSE for a missing plug-in, a failed read, an unreadable answer or an empty list; the stored
  // profile name is then left unchanged.
  const std::u16string request = BuildTitleOnlyXml(u"Available Wireless Profile");
  std::u16string answer;
  const auto get = [&](WCHAR* buffer, DWORD size, DWORD* needed) {
    page.Gate().Pass();
    return client->Get(request.c_str(), buffer, size, needed);
  };
  if (ReadReply(get, answer) != ReplyRead::kRead) return FALSE;
  std::vector<std::u16string> profiles;
  if (!ParseStringListXml(answer, profiles) || profiles.empty()) return FALSE;
  // Names longer than 1023 characters are cut; front() is valid because an empty list has returned
  // above.
  theApp.m_szWirelessProfile = profiles.front().substr(0, kProfileLimit);
  return TRUE;
}

// Up to three WPS static-PIN searches; the count of the first positive one.
int SearchOverWps(CWizardPage& page) {
  const std::u16string request = BuildTitleOnlyXml(u"WPS Static-PIN Connection");
  for (int attempt = 0; attempt < kWpsAttempts; ++attempt) {
    Pause(page, kAttemptPauseMs);
    // Marks the time in which the plug-in is searching. OnConfirmExitEnd reads it to decide
    // whether the UPnP setting has to be put back after the exit question.
    theApp.m_bWpsSearchRunning = TRUE;
    if (gINIFile && gINIFile->m_bDisableUPnP) SetWcnDisableUPnP();
    const int count = Enumerate(page, request);
    // Withdrawn after each attempt, found or not, so the setting does not outlast the search that
    // needed it.
    ClearWcnDisableUPnP();
    theApp.m_bWpsSearchRunning = FALSE;
    if (count > 0) return count;
  }
  return 0;
}

}  // namespace

CSearchPrinterDlg::CSearchPrinterDlg() : CWizardPage(kSearchPrinterTemplate) {}

void CSearchPrinterDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSearchTitleId, m_title);
  DDX_Control(dx, kSearchProgressId, m_progress);
  DDX_Control(dx, kSearchBackId, m_btnBack);
}

BOOL CSearchPrinterDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Search Printer page");
  InitControls();
  ShowWindow(SW_SHOW);
  // A missing or non-positive time-out would leave the bar without a range.
  m_nTimeOut = SearchTimeOutSeconds();
  // Widened before multiplying so that the cap works on the true product and not on an overflowed
  // int.
  const long long upper = static_cast<long long>(m_nTimeOut) * kStepsPerSecond;
  m_progress.SendMessage(PBM_SETRANGE32, 0, static_cast<LPARAM>(upper > 0x7FFFFFFF ? 0x7FFFFFFF : upper));
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
  SetTimer(kSearchTimer, 200);
  // The range and the timer are set before the worker starts. Its messages wait in the queue until
  // this function has returned, so the layout below still comes before them.
  StartSearchThread();
  LayoutControls();
  return TRUE;
}

void CSearchPrinterDlg::InitControls() {
  SetLocalizedDlgItemText(m_hWnd, kSearchTitleId, u"IDS_STATIC_DLG_TLT_SEARCHING", 702, GetPageLanguage());
  m_title.SetFontSize(23, TRUE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CSearchPrinterDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_btnBack.m_hWnd, 55, 147, 47, 47, TRUE);
  ::MoveWindow(m_progress.m_hWnd, 120, 240, 680, 20, TRUE);
}

void CSearchPrinterDlg::StartSearchThread() {
  // Flow 1 follows the flag the cable page sets. Flow 12 goes by the model: a wireless one gets
  // the general search, another the search for the configured printer. In other flows no worker
  // starts.
  const CModelSetting* model = FirstModel();
  const BOOL wireless = model && model->m_bSupportWireless;
  if (theApp.m_flow == 1) {
    if (theApp.m_bSearchConfiguredPrinter) StartWorker(&FindConfiguredPrinterThreadProc);
    else StartWorker(&SearchPrinterThreadProc);
  } else if (theApp.m_flow == 12) {
    if (wireless) StartWorker(&SearchPrinterThreadProc);
    else StartWorker(&FindConfiguredPrinterThreadProc);
  }
}

void CSearchPrinterDlg::SearchPrinterThreadProc(CWizardPage& page) {
  // The worker fills this list without a lock; the page may read it only after WaitForSearch. Each
  // way out of this function posts one message and returns.
  theApp.m_vecFoundTargets.clear();
  // No soft access point where the WLAN library is missing: the step fails.
  if (GetOSVersion() != kServer2008) SetHostedNetwork(TRUE, FALSE);
  const CModelSetting* model = FirstModel();
  const BOOL wireless = model && model->m_bSupportWireless;
  if (wireless) {
    if (theApp.m_flow == 1) theApp.m_bQuickSetupWireless = TRUE;
    // Without a wireless profile the WPS stage is skipped and the search goes on with Ethernet and
    // USB, in flow 12 as well.
    if (ReadWirelessProfile(page)) {
      const int count = SearchOverWps(page);
      if (count > 0) {
        WIZARD_TARGET target;
        if (ReadTarget(page, true, target)) theApp.m_vecFoundTargets.push_back(target);
        Post(page, WM_SEARCH_WIRELESS_DONE, static_cast<WPARAM>(count), 0);
        return;
      }
      // After WPS attempts without a result flow 12 stops here and reports it, while flow 1 goes
      // on to the network and USB stages.
      if (theApp.m_flow == 12) {
        Post(page, WM_SEARCH_WIRELESS_DONE, 0, kSearchNoWirelessTarget);
        return;
      }
    }
  } else if (theApp.m_flow == 12) {
    Post(page, WM_SEARCH_WIRELESS_DONE, 0, kSearchNoWirelessTarget);
    return;
  }
  if (model && model->m_bSupportEthernet) {
    const int count = Enumerate(page, NetworkRequest());
    for (int i = 0; i < count; ++i) {
      WIZARD_TARGET target;
      // Only printers of the configured model are kept: of three answers with one other model, at
      // most two enter the list.
      if (ReadTarget(page, i == 0, target) && IsConfiguredModel(target))
        AddFoundDevice(theApp.m_vecFoundTargets, target);
    }
    // Printers of other models only: the USB stage may still find one.
    if (!theApp.m_vecFoundTargets.empty()) {
      Post(page, WM_SEARCH_NETWORK_DONE, theApp.m_vecFoundTargets.size(), 0);
      return;
    }
  }
  if (model && model->m_bSupportUSB) {
    const int count = Enumerate(page, BuildTitleOnlyXml(u"USB Connection"));
    if (count > 0) {
      WIZARD_TARGET target;
      if (ReadTarget(page, true, target)) theApp.m_vecFoundTargets.push_back(target);
      Post(page, WM_SEARCH_USB_DONE, static_cast<WPARAM>(count), 0);
      return;
    }
  }
  Post(page, WM_SEARCH_NOT_FOUND, theApp.m_vecFoundTargets.size(), 0);
}

void CSearchPrinterDlg::FindConfiguredPrinterThreadProc(CWizardPage& page) {
  // Also runs on the worker, under the same rule: one message at the end, and the lists belong to
  // it until it is joined.
  theApp.m_vecFoundTargets.clear();
  if (GetOSVersion() != kServer2008) StopHostedNetwork();
  const CModelSetting* model = FirstModel();
  if (theApp.m_bPrinterRestarting && model) {
    const int seconds = PrinterRestartSeconds(model->m_nWaitingPrinterRestartTime);
    // A printer that is restarting cannot answer yet, so the wait comes before the first attempt.
    theApp.WriteLog(theApp.m_log, TRUE, u"Waiting %d seconds for the printer to restart", seconds);
    Pause(page, static_cast<DWORD>(seconds) * 1000u);
  }
  const std::u16string request = NetworkRequest();
  int count = 0;
  // Ends at the first result other than zero; a negative count therefore stops the attempts too
  // and is treated as not found below.
  for (int attempt = 0; attempt < kConfiguredAttempts && count == 0; ++attempt) {
    Pause(page, kAttemptPauseMs);
    count = Enumerate(page, request);
  }
  if (count <= 0) {
    Post(page, WM_SEARCH_CONFIGURED_DONE, theApp.m_vecFoundTargets.size(), kSearchNotFound);
    return;
  }
  // Copied before the loop, which may replace m_curTarget. The MAC address tells the configured
  // printer from others of the same model.
  const std::u16string mac(theApp.m_curTarget.szMacAddress);
  const BOOL takeOver = theApp.m_flow == 1 && theApp.m_bQuickSetupWireless;
  BOOL found = FALSE;
  for (int i = 0; i < count && !found; ++i) {
    WIZARD_TARGET target;
    if (!ReadTarget(page, i == 0, target) || !IsConfiguredModel(target)) continue;
    // Stored before the address is compared, so the list also holds printers of the model that are
    // not the one sought.
    theApp.m_vecFoundTargets.push_back(target);
    // Letter case is ignored, so 00AB and 00ab count as the same address.
    if (!EqualsNoCase(std::u16string(target.szMacAddress), mac)) continue;
    found = TRUE;
    // Only the first target clears the restart: the later ones are taken
    // over on the quick setup's wireless road alone.
    const BOOL restarting = i == 0 && theApp.m_bPrinterRestarting;
    if (restarting || takeOver) {
      theApp.m_curTarget = target;
      theApp.m_vecInstallTargets.push_back(target);
      theApp.m_vecInstallTargetsPlain.push_back(target);
      if (restarting) theApp.m_bPrinterRestarting = FALSE;
    }
  }
  if (found) {
    std::u16string xml;
    // Built after the loop, so the plug-in gets the newly read data if the target was taken over,
    // and the earlier target if not.
    BuildDeviceXml(xml, theApp.m_curTarget);
    DWORD needed = 0;
    page.Gate().Pass();
    if (CPluginClient* client = Client()) client->SetTarget(xml.c_str(), nullptr, 0, &needed);
  }
  Post(page, WM_SEARCH_CONFIGURED_DONE, theApp.m_vecFoundTargets.size(), found ? kSearchFound : kSearchNotFound);
}

void CSearchPrinterDlg::OnTimer() {
  // The bar stands still while the exit question is open. Below, the position is checked first, as
  // a step past the end would start the bar over.
  if (m_bPaused) return;
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  if (pos < static_cast<LRESULT>(m_nTimeOut) * kStepsPerSecond) m_progress.SendMessage(PBM_STEPIT, 0, 0);
}

void CSearchPrinterDlg::FillProgressBar() {
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  // One below the end plus the step of 1 set in OnInitDialog gives a full bar: 1199, then 1200 for
  // a time-out of 60 seconds.
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(upper > 0 ? upper - 1 : 0), 0);
  m_progress.SendMessage(PBM_STEPIT, 0, 0);
  ::UpdateWindow(m_progress.m_hWnd);
  // The user sees the full bar for a moment.
  ::Sleep(1000);
}

void CSearchPrinterDlg::WaitForSearch() {
  // Each result handler calls this first, so the worker has finished writing to theApp before its
  // results are used. Without a thread it does nothing.
  if (!m_hThread) return;
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void CSearchPrinterDlg::Leave(int next) {
  // The timer stops and the next page is stored before OnOK closes the window.
  KillTimer(kSearchTimer);
  theApp.DoWaitCursor(1);
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CSearchPrinterDlg::OnSearchNotFound() {
  WaitForSearch();
  FillProgressBar();
  // The mask covers the page only while the box is open; the timer runs on until Leave.
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_PRINTER_NOT_FOUND", 1772, u"", 0, 0, 0, 40);
  ShowMask(FALSE);
  Leave(PAGE_MAIN_MENU);
}

void CSearchPrinterDlg::OnWirelessSearchDone(WPARAM count, LPARAM result) {
  WaitForSearch();
  if (count != 0) {
    FillProgressBar();
    Leave(PAGE_PRINTER_FOUND);
  } else if (result == kSearchNoWirelessTarget) {
    // The page for checking the wireless status opens without the full bar and its second of
    // waiting.
    Leave(PAGE_CONFIRM_WIFI_STATUS);
  }
}

void CSearchPrinterDlg::OnNetworkSearchDone(WPARAM count) {
  WaitForSearch();
  if (count == 0) return;
  FillProgressBar();
  Leave(PAGE_PRINTER_DISCOVERY);
}

void CSearchPrinterDlg::OnUSBSearchDone() {
  WaitForSearch();
  FillProgressBar();
  // Must be set before leaving, since the following pages install by it.
  theApp.m_flowInstall = INSTALL_USB;
  Leave(PAGE_PRINTER_FOUND);
}

void CSearchPrinterDlg::OnConfiguredPrinterSearchDone(LPARAM result) {
  WaitForSearch();
  FillProgressBar();
  if (result == kSearchFound) {
    theApp.m_flowInstall = INSTALL_WIRELESS;
    theApp.m_bConnectionSetUp = TRUE;
    Leave(PAGE_PROGRESS);
  } else {
    // Not found leads flow 12 back to the choice of method, and other flows to the retry page.
    Leave(theApp.m_flow == 12 ? PAGE_SELECT_METHOD : PAGE_SEARCH_RETRY);
  }
}

void CSearchPrinterDlg::OnConfirmExitBegin() {
  m_bPaused = TRUE;
  // The UPnP setting is withdrawn while the user decides, so it does not stay behind if the
  // program ends from here.
  if (IsWorkerRunning()) ClearWcnDisableUPnP();
  CWizardPage::OnConfirmExitBegin();
}

void CSearchPrinterDlg::OnConfirmExitEnd(int button) {
  m_bPaused = FALSE;
  // Put back only if the INI file asks for it and a WPS attempt is still under way; between
  // attempts SearchOverWps sets it again by itself.
  if (button == 1 && gINIFile && gINIFile->m_bDisableUPnP && theApp.m_bWpsSearchRunning) SetWcnDisableUPnP();
  // Leaving waits for the plug-in call the worker is in, then ends the process.
  CWizardPage::OnConfirmExitEnd(button);
}

BOOL CSearchPrinterDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_TIMER:
      // Other timers are ignored here, and each timer message still goes on to the base class.
      if (wParam == kSearchTimer) OnTimer();
      break;
    case WM_SEARCH_NOT_FOUND: OnSearchNotFound(); *result = 0; return TRUE;
    case WM_SEARCH_WIRELESS_DONE: OnWirelessSearchDone(wParam, lParam); *result = 0; return TRUE;
    case WM_SEARCH_NETWORK_DONE: OnNetworkSearchDone(wParam); *result = 0; return TRUE;
    case WM_SEARCH_USB_DONE: OnUSBSearchDone(); *result = 0; return TRUE;
    case WM_SEARCH_CONFIGURED_DONE: OnConfiguredPrinterSearchDone(lParam); *result = 0; return TRUE;
    case WM_SEARCH_IGNORED: *result = 0; return TRUE;
    case WM_COMMAND:
      // The Back button is hidden; its command does nothing.
      if (LOWORD(wParam) == kSearchBackId) {
        *result = 0;
        return TRUE;
      }
      break;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
