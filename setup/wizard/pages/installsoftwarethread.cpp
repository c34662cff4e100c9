/*
 * Carries out the chosen installation on a worker thread and posts the outcome to the page.
 * InstallSoftwareThreadProc creates an InstallThread, whose Run picks a branch by
 * theApp.m_flowInstall; the branches turn the wizard's choices in theApp into XML requests for the
 * plug-in. Targets are announced before the driver request where a branch does so, and model
 * software and the restart question come last. The choices are read from theApp without a lock, so
 * they must stay unchanged while the thread runs.
 */
#include "installsoftwarethread.h"

#include <vector>

#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "classlib/wnd.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "pages/common/pagecodes.h"
#include "softwareinstallers.h"

namespace {

// Used for log lines alone. INSTALL_EXISTING_PORT shares the Ethernet name because Run sends both
// down the same branch.
const char16_t* FlowName(int flow) {
  switch (flow) {
    case INSTALL_NONE: return u"INSTALL_NONE";
    case INSTALL_WIRELESS: return u"INSTALL_WIRELESS";
    case INSTALL_ETHERNET:
    case INSTALL_EXISTING_PORT: return u"INSTALL_ETHERNET";
    case INSTALL_USB: return u"INSTALL_USB";
    case UPDATE_USB: return u"UPDATE_USB";
    case INSTALL_CONNECT_SW: return u"INSTALL_CONNECT_SW";
    default: return u"";
  }
}

bool EndsWith(const std::u16string& s, std::u16string_view tail) {
  // The size test comes first, since the subtraction would wrap around for a string shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Text made of blanks alone comes back empty, which Share reads as "do not share".
std::u16string Trim(std::u16string s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t n = 0;
  while (n < s.size() && blank(s[n])) ++n;
  return s.substr(n);
}

const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// The presence of the entry decides, whatever value is stored with it.
bool Offers(int kind) {
  const CModelSetting* m = FirstModel();
  return m && m->m_mapQuickSetupSoftware.count(kind) != 0;
}

// The model's own software goes with every flow but the tool flows 5 to 8.
bool OwnSoftwareFlow() { return theApp.m_flow < 5 || theApp.m_flow > 8; }

BOOL UseWSD(const WIZARD_TARGET& device) {
  // Mode 0 turns WSD on for every device and 2 follows the device's own flag. Other values turn it
  // off, as does a missing settings file, which counts as 1.
  const int mode = gINIFile ? gINIFile->m_nWSDMode : 1;
  if (mode == 0) return TRUE;
  if (mode == 2) return device.bUseWSD ? TRUE : FALSE;
  return FALSE;
}

// One object serves one installation: ok_ and restart_ start FALSE and gather the answers of the
// steps.
class InstallThread {
 public:
  explicit InstallThread(HWND page) : page_(page) {}

  LPARAM Run() {
    Log(u"On function InstallSoftwareThreadProc");
    LogFlow();
    // Taken once: a later installation of this run (the tool flows go back
    // to the main menu) has not come from the software page.
    software_ = theApp.m_bSoftwareConfirmed;
    theApp.m_bSoftwareConfirmed = FALSE;
    const int flow = theApp.m_flowInstall;
    theApp.WriteLog(theApp.m_log, TRUE, u"%s", u"Value of theApp.m_flowInstall is:  " + std::u16string(FlowName(flow)));
    // The branches call the plug-in without testing the pointer again, so this check has to stay
    // ahead of them.
    if (!client()) return kInstallFailed;
    switch (flow) {
      case INSTALL_WIRELESS: return Wireless();
      case INSTALL_ETHERNET:
      case INSTALL_EXISTING_PORT: return Ethernet();
      case INSTALL_USB: return Usb();
      case UPDATE_USB: return UpdateUsb();
      case INSTALL_CONNECT_SW: return ConnectSoftware();
      default: return kInstallFailed;
    }
  }

 private:
  CPluginClient* client() const { return theApp.m_pPluginClient; }
  void Log(const char16_t* line) { theApp.WriteLog(theApp.m_log, TRUE, line); }
  void LogFlow() { theApp.WriteLog(theApp.m_log, TRUE, u"Value of theApp.m_flow is:  %i", theApp.m_flow); }
  void LogScanner() {
    theApp.WriteLog(theApp.m_log, TRUE, u"Value of theApp.m_bInstallScannerDriver is:  %s",
                    theApp.m_bInstallScannerDriver ? u"TRUE" : u"FALSE");
  }
  BOOL Action(const std::u16string& request) { return client()->Action(request.c_str()); }
  BOOL Simple(std::u16string_view title) { return Action(BuildTitleOnlyXml(title)); }

  // The printer driver request of the settings; `sent` tells whether one
  // went out (none for no driver bits or the scanner alone).
  BOOL DriverRequest(INSTALL_DRIVER_SETTINGS s, bool* sent) {
    *sent = false;
    const DWORD types = theApp.m_vecDriverKinds.empty() ? 0 : theApp.m_vecDriverKinds[0];
    // Read as signed, so a mask with the top bit set is refused along with 0. The cleared flag
    // makes the finish page hide its test page link. Callers must look at sent before the return
    // value, since FALSE also stands for "nothing to request".
    if (static_cast<LONG>(types) <= 0 || types == kDriverScan) {
      theApp.WriteLog(theApp.m_log, TRUE, u"%s",
                      u"Settings not show Link PrintTestPage on case theApp.m_flowInstall is:  " +
                          std::u16string(FlowName(theApp.m_flowInstall)));
      theApp.m_bShowTestPageLink = FALSE;
      return FALSE;
    }
    s.nReserved = 10;
    // The scanner bit is taken out because the scanner driver has a request of its own.
    s.dwDriverMask = types & ~kDriverScan;
    std::u16string request;
    if (!BuildInstallPrinterDriverXml(request, s)) return FALSE;
    *sent = true;
    return Action(request);
  }

  // The model's software, then the restart question.
  LPARAM CommonEnd() {
    LogFlow();
    const bool own = OwnSoftwareFlow();
    if (own && Offers(kSoftwareScanUtility)) ok_ = InstallScanUtility(&restart_);
    if (own && Offers(kSoftwareIntergratedUtility)) ok_ = InstallIntegratedUtility(&restart_);
    if (const CModelSetting* m = FirstModel()) {
      // This one depends on a stored choice of exactly 1, not on the flow or on being offered.
      auto it = m->m_mapSoftwareChoice.find(GetSoftwareKeyName(kSoftwareStockwatch));
      if (it != m->m_mapSoftwareChoice.end() && it->second == 1) ok_ = InstallStockwatch(&restart_);
    }
    // A model without such software leaves ok_ as the driver steps set it.
    if (!ok_) return kInstallFailed;
    if (software_) InstallSoftware();
    return RestartQuestion();
  }

  // The software into the chosen folder; its answer decides nothing.
  void InstallSoftware() {
    std::u16string request;
    if (BuildInstallSoftwareXml(request, theApp.m_strProgramFilesDir)) Action(request);
  }

  LPARAM RestartQuestion() {
    IS_REQUEST question{};
    question.dwKind = 6;
    std::u16string request;
    BOOL reboot = FALSE;
    if (BuildIsRequestXml(request, question)) reboot = client()->Is(request.c_str());
    // Either source is enough: the plug-in's answer or an installer that set restart_. If the
    // question cannot be built, restart_ decides alone.
    return reboot || restart_ ? kInstallRestart : kInstallFinished;
  }

  void Share(INSTALL_DRIVER_SETTINGS& s, size_t i) {
    // Flow 1, an empty list or an index past its end takes the one common share setting.
    if (theApp.m_flow == 1 || theApp.m_vecShareNames.empty() || i >= theApp.m_vecShareNames.size()) {
      s.bShare = theApp.m_bSharePrinter;
      s.strShareName = theApp.m_strShareName;
      return;
    }
    // A reference, so the trimmed name also replaces the stored one. " Office " becomes "Office"
    // and is shared; a blank name switches sharing off for that printer.
    std::u16string& name = theApp.m_vecShareNames[i];
    name = Trim(name);
    s.bShare = name.empty() ? FALSE : TRUE;
    s.strShareName = name;
  }

  LPARAM Wireless() {
    Log(u"INSTALL_WIRELESS");
    if (theApp.m_vecFoundTargets.empty()) return kInstallFailed;
    const WIZARD_TARGET& device = theApp.m_vecFoundTargets[0];
    INSTALL_DRIVER_SETTINGS s;
    s.strPrinterName = theApp.m_strInstallModel;
    s.strPortName = device.szPortName;
    // Takes the hand-entry markers off the port name and turns them into the type and manual
    // fields of the request.
    StripPortMarkers(s.strPortName, &s.dwPortType, &s.bManual);
    s.bDefaultPrinter = theApp.m_bDefaultPrinter;
    s.bShare = theApp.m_bSharePrinter;
    s.strShareName = theApp.m_strShareName;
    s.bWSD = UseWSD(device);
    bool sent = false;
    const BOOL driver = DriverRequest(s, &sent);
    // ok_ starts FALSE, so a run that sends neither a printer nor a scanner driver request ends as
    // failed.
    if (sent) ok_ = driver;
    LogScanner();
    if (theApp.m_bInstallScannerDriver) ok_ = Simple(u"Install Scanner Driver");
    if (!ok_) return kInstallFailed;
    return CommonEnd();
  }

  LPARAM Ethernet() {
    Log(u"INSTALL_ETHERNET");
    const auto& install = theApp.m_vecInstallTargets;
    const auto& plain = theApp.m_vecInstallTargetsPlain;
    if (install.empty()) return kInstallFailed;
    // The two lists run in parallel: one gives model, port and community name, the other the
    // device text for the plug-in. The shorter one sets the number of rounds.
    for (size_t i = 0; i < install.size() && i < plain.size(); ++i) {
      INSTALL_DRIVER_SETTINGS s;
      s.strPrinterName = install[i].szModel;
      s.strCommunityName = install[i].szReserved;
      s.strPortName = install[i].szPortName;
      StripPortMarkers(s.strPortName, &s.dwPortType, &s.bManual);
      std::u16string device;
      if (BuildDeviceXml(device, plain[i])) {
        if (!s.bManual) {
          DWORD needed = 0;
          // No answer buffer is passed and the result is not looked at; for a device that was not
          // added by hand, the driver request decides success.
          client()->SetTarget(device.c_str(), nullptr, 0, &needed);
        } else if (SelectManual(device)) {
          // Once the plug-in has taken the printer, the request goes out like that of a found
          // device, without manual flag or port type.
          s.bManual = FALSE;
          s.dwPortType = 0;
        } else {
          ::PostMessageW(page_, WM_INSTALL_NOT_SUPPORTED, 0, 0);
          // The page first receives the "not supported" message, then the failed outcome, because
          // ok_ is tested after the loop. Later printers are not tried, and drivers already
          // installed stay.
          ok_ = FALSE;
          break;
        }
      }
      // Just the printer at the chosen index can become the default: with index 1, printers 0 and
      // 2 get FALSE.
      s.bDefaultPrinter = static_cast<int>(i) == theApp.m_nDefaultPrinterIndex ? theApp.m_bDefaultPrinter : FALSE;
      Share(s, i);
      s.bWSD = UseWSD(install[i]);
      LogScanner();
      bool sent = false;
      const BOOL driver = DriverRequest(s, &sent);
      if (sent) {
        ok_ = driver;
        if (!ok_) return kInstallFailed;
      }
      if (theApp.m_bInstallScannerDriver) {
        ok_ = Simple(u"Install Scanner Driver");
        if (!ok_) return kInstallFailed;
      }
    }
    if (!ok_) return kInstallFailed;
    ok_ = TRUE;
    return CommonEnd();
  }

  // A printer added by hand: the plug-in must take it, at once (a model
  // it adds as given) or answering the device's text the two-call way.
  BOOL SelectManual(const std::u16string& device) {
    DWORD needed = 0;
    // The first call has no buffer. It either succeeds outright or reports the size of the answer;
    // failure with size 0 means the printer was refused.
    if (client()->SetTarget(device.c_str(), nullptr, 0, &needed)) return TRUE;
    if (needed == 0) return FALSE;
    // The size is in bytes: 10 bytes give 10 / 2 + 2 = 7 zeroed characters, so the text stays
    // terminated even if the plug-in adds no null.
    std::vector<WCHAR> answer(needed / sizeof(WCHAR) + 2, 0);
    DWORD again = 0;
    return client()->SetTarget(device.c_str(), answer.data(), needed, &again);
  }

  LPARAM Usb() {
    Log(u"INSTALL_USB");
    if (theApp.m_vecFoundTargets.empty()) return kInstallFailed;
    const WIZARD_TARGET& device = theApp.m_vecFoundTargets[0];
    std::u16string xml;
    if (BuildDeviceXml(xml, device)) {
      DWORD needed = 0;
      client()->SetTarget(xml.c_str(), nullptr, 0, &needed);
    }
    // These two requests go out before the driver request, and their answers do not influence the
    // outcome.
    Simple(u"Store Drivers");
    Simple(u"Activate PnP");
    INSTALL_DRIVER_SETTINGS s;
    // An entry in the install list takes precedence for model and port; otherwise the found device
    // supplies them.
    const bool listed = !theApp.m_vecInstallTargets.empty();
    const WIZARD_TARGET& named = listed ? theApp.m_vecInstallTargets[0] : device;
    s.strPrinterName = named.szModel;
    s.strPortName = named.szPortName;
    // A printer name given on the command line replaces the model name, in silent runs alone.
    if (theApp.m_bSilentMode && !theApp.GetCmdPrinterName().empty()) s.strPrinterName = theApp.GetCmdPrinterName();
    StripPortMarkers(s.strPortName, &s.dwPortType, &s.bManual);
    s.bDefaultPrinter = theApp.m_bDefaultPrinter;
    Share(s, 0);
    s.bWSD = FALSE;  // a printer on a cable is not reached through WSD
    if (theApp.m_vecDriverKinds.empty()) return kInstallFailed;
    bool sent = false;
    const BOOL driver = DriverRequest(s, &sent);
    if (sent) {
      ok_ = driver;
      if (!ok_) return kInstallFailed;
    }
    LogScanner();
    if (theApp.m_bInstallScannerDriver) ok_ = Simple(u"Install Scanner Driver");
    if (!ok_) return kInstallFailed;
    return CommonEnd();
  }

  LPARAM UpdateUsb() {
    Log(u"UPDATE_USB");
    // The printer driver must succeed here. The scanner update's answer is not kept, but a failure
    // of the utility ends the run as failed.
    if (!Simple(u"Update Printer Driver")) return kInstallFailed;
    if (theApp.m_bInstallScannerDriver) Simple(u"Update Scanner Driver");
    if (Offers(kSoftwareIntergratedUtility) && OwnSoftwareFlow() && !InstallIntegratedUtility(&restart_))
      return kInstallFailed;
    if (software_) InstallSoftware();
    return RestartQuestion();
  }

  LPARAM ConnectSoftware() {
    Log(u"INSTALL_CONNECT_SW");
    // The utility is the whole purpose of this branch, so a model without it, or a tool flow,
    // counts as failure.
    if (!Offers(kSoftwareIntergratedUtility) || !OwnSoftwareFlow()) return kInstallFailed;
    if (!InstallIntegratedUtility(&restart_)) return kInstallFailed;
    // Requested without asking software_, unlike in the other branches.
    InstallSoftware();
    return RestartQuestion();
  }

  HWND page_;
  BOOL ok_ = FALSE;
  BOOL restart_ = FALSE;
  BOOL software_ = FALSE;
};

}  // namespace

// Works on hand-entered ports: "Port1/Manual/LPT" becomes "Port1" with type 3 and manual TRUE. A
// port without "/Manual", or one that starts with it, is left alone and so are both outputs, so
// callers must have initialised them.
void StripPortMarkers(std::u16string& port, DWORD* portType, BOOL* manual) {
  const size_t at = port.find(u"/Manual");
  if (at == std::u16string::npos || at == 0) return;
  *manual = TRUE;
  static constexpr struct {
    std::u16string_view marker;
    DWORD type;
  } kMarkers[] = {{u"/Qpu", 1}, {u"/UNC", 2}, {u"/LPT", 3}};
  // The loop does not stop at the first hit, so the last marker found in table order sets the
  // type. A marker is cut off only at the end of the text; elsewhere it still sets the type.
  for (const auto& m : kMarkers) {
    const size_t found = port.find(m.marker);
    if (found == std::u16string::npos || found == 0) continue;
    *portType = m.type;
    if (EndsWith(port, m.marker)) port.resize(port.size() - m.marker.size());
  }
  // The markers follow "/Manual", which stands where it was found.
  if (at + 7 <= port.size() && port.compare(at, 7, u"/Manual") == 0) port.erase(at, 7);
}

DWORD InstallSoftwareThreadProc(void* page) {
  // The handle is read once at the start, and the page object is not touched afterwards. The
  // outcome is posted, not sent, so the thread can end without waiting for the page to handle it.
  HWND window = page ? static_cast<CWnd*>(page)->m_hWnd : nullptr;
  InstallThread thread(window);
  const LPARAM outcome = thread.Run();
  ::PostMessageW(window, WM_INSTALL_FINISHED, 0, outcome);
  return 0;
}
