#include "usbinstalldlg.h"

#include <vector>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "app/uihelpers.h"

namespace {

constexpr char16_t kUsbEnumRequest[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>USB Connection</title></root>";
constexpr DWORD kScannerBit = 8;
constexpr int kScanOverNetwork = 1;
constexpr int kResultFailed = 1603, kResultInvalidParameter = 87;
// A device answer larger than this is no device.
constexpr DWORD kMaxDeviceAnswerBytes = 1 << 20;


class UsbLock {
 public:
  UsbLock() { WaitForSingleObject(WizardUsbMutex(), INFINITE); }
  ~UsbLock() { ReleaseMutex(WizardUsbMutex()); }
  UsbLock(const UsbLock&) = delete;
  UsbLock& operator=(const UsbLock&) = delete;
};

BOOL HasQuickSetupFor(const CModelSetting& model, int language) {
  for (const LANG_VALUE& entry : model.m_vecStockwatchQSPath)
    if (entry.nLangID == language || entry.nLangID == 0) return TRUE;
  return FALSE;
}

void SetFirstDriverType(DWORD mask) {
  if (theApp.m_vecDriverKinds.empty()) theApp.m_vecDriverKinds.resize(1);
  theApp.m_vecDriverKinds[0] = mask;
}

}  // namespace

HANDLE WizardUsbMutex() {
  static const struct Holder {
    HANDLE handle = CreateMutexW(nullptr, FALSE, nullptr);
    ~Holder() {
      if (handle) CloseHandle(handle);
    }
  } holder;
  return holder.handle;
}

CUSBInstallDlg::CUSBInstallDlg() : CWizardPage(kUsbInstallTemplate) {
  theApp.m_vecInstallTargets.clear();
  m_nFocusCtrlID = 0;
}

BOOL CUSBInstallDlg::IsSingleDriverCase() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return FALSE;
  return gINIFile->m_mapModels.begin()->second.m_nDriverCount == 1 && gINIFile->m_nSupportNum > 0;
}

void CUSBInstallDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kUsbTitleId, m_title);
  DDX_Control(dx, kUsbNextId, m_btnNext);
  DDX_Control(dx, kUsbBackId, m_btnBack);
  DDX_Control(dx, kUsbManualId, m_manual);
}

BOOL CUSBInstallDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kUsbNextId;
  if (theApp.m_bSilentMode) {
    ShowWindow(SW_HIDE);
    m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  }
  return TRUE;
}

void CUSBInstallDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kUsbTitleId, u"IDS_PNP_DLG_TITLE", 651, language);
  if (IsSingleDriverCase()) {
    SetLocalizedDlgItemText(m_hWnd, kUsbNextId, u"IDS_BTN_INSTALL", 512, language);
    SetLocalizedDlgItemText(m_hWnd, kUsbManualId, u"IDS_PNP_MANUAL", 652, language);
  } else {
    SetLocalizedDlgItemText(m_hWnd, kUsbNextId, u"IDS_BTN_NEXT", 517, language);
    SetLocalizedDlgItemText(m_hWnd, kUsbManualId, u"IDS_PNP_MANUAL_NEXT", 1827, language);
  }
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_title.SetFontSize(23);
  m_manual.SetFontSize(14);
}

void CUSBInstallDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  Place(m_manual, 120, 200, 700, 200);
}

void CUSBInstallDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  if (theApp.m_flow == 7) theApp.m_flow = 0;
  m_nNextDlg = PAGE_LAUNCHER;
  SaveWindowPosition();
  OnOK();
}

BOOL CUSBInstallDlg::FetchDevice() {
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client) return FALSE;
  DWORD needed = 0;
  if (client->GetFirstTarget(nullptr, 0, &needed) || needed == 0 || needed > kMaxDeviceAnswerBytes) return FALSE;
  std::vector<WCHAR> buffer((needed / 2 + 1), 0);
  DWORD again = needed;
  if (!client->GetFirstTarget(buffer.data(), needed, &again)) return FALSE;
  const std::u16string xml(buffer.data());
  WIZARD_TARGET device{};
  // A device text that does not parse is no device.
  if (!ParseDeviceXml(xml, device)) return FALSE;
  theApp.m_curTarget = device;
  theApp.m_vecFoundTargets.push_back(device);
  DWORD out = 0;
  client->SetTarget(xml.c_str(), nullptr, 0, &out);
  return TRUE;
}

void CUSBInstallDlg::ChooseFromModel() {
  if (!gINIFile || theApp.m_vecFoundTargets.empty()) return;
  const std::u16string model(theApp.m_vecFoundTargets.front().szModel);
  const int language = static_cast<int>(GetPageLanguage());
  for (const auto& [key, setting] : gINIFile->m_mapModels) {
    if (key.empty() || model.find(key) == std::u16string::npos) continue;
    if (setting.m_nScanConnection == kScanOverNetwork) {
      const BOOL oneDriver = setting.m_nDriverCount == 1 ||
                             (setting.m_nDriverCount == 2 && (setting.m_dwDriverMask & kScannerBit));
      if (oneDriver && !HasQuickSetupFor(setting, language)) m_nNextDlg = PAGE_PROGRESS;
      theApp.m_bInstallScannerDriver = FALSE;
      continue;
    }
    theApp.m_bInstallScannerDriver = (setting.m_dwDriverMask & kScannerBit) != 0;
    if (setting.m_nDriverCount != 1) continue;
    if (gINIFile->m_nSupportNum == 0) {
      SetFirstDriverType(theApp.m_vecFoundTargets.front().dwDriverMask);
      m_nNextDlg = PAGE_USB_INSTALL_PRINTER;
    } else {
      m_nNextDlg = PAGE_PROGRESS;
    }
  }
}

void CUSBInstallDlg::DecideSilent(BOOL found) {
  if (!found || !EqualsNoCase(m_strPortName.str(), theApp.m_vecFoundTargets.front().szPortName)) {
    m_nNextDlg = PAGE_NONE;
    theApp.SetResultCode(kResultFailed);
    EndDialog(IDOK);
    return;
  }
  if (!gINIFile || gINIFile->m_mapModels.empty()) return;
  const std::u16string model(theApp.m_vecFoundTargets.front().szModel);
  const CModelSetting* matched = nullptr;
  for (const auto& [key, setting] : gINIFile->m_mapModels) {
    if (key.empty() || model.find(key) == std::u16string::npos) continue;
    matched = &setting;
    SetFirstDriverType(setting.m_dwDriverMask);
    theApp.m_bInstallScannerDriver = (setting.m_dwDriverMask & kScannerBit) != 0;
  }
  if (!matched) matched = &gINIFile->m_mapModels.rbegin()->second;
  theApp.m_flowInstall = INSTALL_USB;
  const int next = gINIFile->m_nSupportNum != 0 ? PAGE_PROGRESS : PAGE_USB_INSTALL_PRINTER;
  const std::u16string& type = theApp.m_commandLine.driverType;
  if (type.empty()) {
    SetFirstDriverType(matched->m_dwDriverMask);
    m_nNextDlg = next;
    return;
  }
  const DWORD bit = GetPDLTypeFromName(type);
  theApp.WriteLog(theApp.m_log, TRUE, u"Driver Type : %s", type);
  if (bit != 0 && (matched->m_dwDriverMask & bit) == bit) {
    SetFirstDriverType(bit);
    m_nNextDlg = next;
  } else {
    theApp.SetResultCode(kResultInvalidParameter);
    m_nNextDlg = PAGE_NONE;
  }
}

void CUSBInstallDlg::OnClickedNext() {
  UsbLock lock;
  theApp.m_bConnectionSetUp = TRUE;
  theApp.m_vecFoundTargets.clear();
  CPluginClient* client = theApp.m_pPluginClient;
  const BOOL any = client && client->EnumTarget(kUsbEnumRequest) > 0;
  BOOL found = FALSE;
  if (any) {
    theApp.DoWaitCursor(1);
    found = FetchDevice();
    m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
    ChooseFromModel();
  }
  if (gINIFile && gINIFile->m_nSupportNum == 0 && !gINIFile->m_mapModels.empty()) {
    const DWORD mask = gINIFile->m_mapModels.begin()->second.m_dwDriverMask;
    SetFirstDriverType(mask);
    theApp.m_bInstallScannerDriver = (mask & kScannerBit) != 0;
    m_nNextDlg = PAGE_USB_INSTALL_PRINTER;
  }
  if (theApp.m_bSilentMode) {
    DecideSilent(found);
    if (!found) return;
  }
  if (any) {
    SaveWindowPosition();
    OnOK();
  }
}

LRESULT CUSBInstallDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  theApp.WriteLog(theApp.m_log, TRUE, u"CUSBInstallDlg::OnMessageRunAsSilentMode start ");
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    if (theApp.m_vecFoundTargets.empty()) {
      m_strModelName = theApp.m_commandLine.modelName;
      m_strPortName = theApp.m_commandLine.portName.substr(0, kUsbPortNameLimit);
      theApp.WriteLog(theApp.m_log, TRUE, u"Model Name : %s", m_strModelName.str());
      theApp.WriteLog(theApp.m_log, TRUE, u"Port Name : %s", m_strPortName.str());
      if (m_strPortName.IsEmpty()) {
        theApp.WriteLog(theApp.m_log, TRUE, u"Port Name is empty");
        theApp.SetResultCode(kResultInvalidParameter);
        m_nNextDlg = PAGE_NONE;
      }
    }
    UpdateData(FALSE);
    OnClickedNext();
  }
  theApp.WriteLog(theApp.m_log, TRUE, u"CUSBInstallDlg::OnMessageRunAsSilentMode end ");
  return 0;
}

BOOL CUSBInstallDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kUsbBackId && code == BN_CLICKED) {
      OnClickedBack();
      *result = 0;
      return TRUE;
    }
    if (id == kUsbNextId && code == BN_CLICKED) {
      OnClickedNext();
      *result = 0;
      return TRUE;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
