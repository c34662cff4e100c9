#include "printerfoundconnectdlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/osversion.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "platform/commctrl.h"
#include "platform/winmodule.h"
#include "platform/winsync.h"
#include "platform/wintime.h"
#include "uxdialog.h"

namespace {

constexpr int kStepsPerSecond = 20;
constexpr UINT kWindowsServer2008 = 19;

}  // namespace

int PrinterRestartSeconds() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return 0;
  return PrinterRestartSeconds(gINIFile->m_mapModels.begin()->second.m_nWaitingPrinterRestartTime);
}

BOOL ForceStopHostedNetwork(HMODULE wlan) {
  if (!wlan) return FALSE;
  using OpenHandle = DWORD (*)(DWORD, void*, DWORD*, HANDLE*);
  using CloseHandleFn = DWORD (*)(HANDLE, void*);
  using ForceStop = DWORD (*)(HANDLE, void*, void*);
  auto open = reinterpret_cast<OpenHandle>(GetProcAddress(wlan, "WlanOpenHandle"));
  auto close = reinterpret_cast<CloseHandleFn>(GetProcAddress(wlan, "WlanCloseHandle"));
  auto stop = reinterpret_cast<ForceStop>(GetProcAddress(wlan, "WlanHostedNetworkForceStop"));
  if (!open || !close || !stop) return FALSE;
  DWORD negotiated = 0;
  HANDLE client = nullptr;
  if (open(2, nullptr, &negotiated, &client) != 0) return FALSE;
  if (negotiated < 2) {
    close(client, nullptr);
    return FALSE;
  }
  const DWORD stopped = stop(client, nullptr, nullptr);
  close(client, nullptr);
  return stopped == 0;
}

CPrinterFoundConnectDlg::CPrinterFoundConnectDlg() : CWizardPage(kPrinterFoundConnectTemplate) {}

void CPrinterFoundConnectDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kConnectTitleId, m_title);
  DDX_Control(dx, kConnectProgressId, m_progress);
  DDX_Control(dx, kConnectCancelId, m_btnCancel);
}

void CPrinterFoundConnectDlg::SetUpBar() {
  const int upper = std::min(kStepsPerSecond * m_nTimeOut, 0xFFFF);
  m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, upper));
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
}

BOOL CPrinterFoundConnectDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  for (int id : {UXStyle::kMinimizeButtonId, UXStyle::kCloseButtonId})
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(button, SW_HIDE);
  m_nTimeOut = SearchTimeOutSeconds();
  InitControls();
  LayoutControls();
  SetUpBar();
  SetTimer(kConnectTimer, 200);
  StartWorker(&CPrinterFoundConnectDlg::ConnectThreadProc);
  UpdateData(FALSE);
  m_bShown = TRUE;
  return TRUE;
}

void CPrinterFoundConnectDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  if (m_nTimeOut <= 0) m_nTimeOut = SearchTimeOutSeconds();
  SetUpBar();
  SetLocalizedDlgItemText(m_hWnd, kConnectCancelId, u"IDS_BTN_CANCEL", 507, language);
  ::ShowWindow(m_btnCancel.m_hWnd, SW_HIDE);
  SetLocalizedDlgItemText(m_hWnd, kConnectTitleId, u"IDS_STATIC_CONNECT_TITLE", 678, language);
  m_title.SetFontSize(23);
}

void CPrinterFoundConnectDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_progress.m_hWnd, 120, 240, 680, 20, TRUE);
}

void CPrinterFoundConnectDlg::ConnectThreadProc(CWizardPage& page) {
  HWND window = page.m_hWnd;
  const UINT os = GetOSVersion();
  if (theApp.m_vecFoundTargets.empty()) {
    ::PostMessageW(window, WM_CONNECT_DONE, 0, kConnectFailed);
    return;
  }
  CPluginClient* client = theApp.m_pPluginClient;
  theApp.m_curTarget = theApp.m_vecFoundTargets.front();
  std::u16string device;
  if (client && BuildDeviceXml(device, theApp.m_curTarget)) {
    page.Gate().Pass();
    DWORD needed = 0;
    client->SetTarget(device.c_str(), nullptr, 0, &needed);
  }
  std::u16string profile;
  BuildSetWirelessNetworkProfileXml(profile, theApp.m_szWirelessProfile);
  // Without the WLAN library the PC's hosted network is left as it is.
  HMODULE wlan = LoadLibraryW(u"wlanapi.dll");
  page.Gate().Pass();
  if (!client || !client->Set(profile.c_str())) {
    ::PostMessageW(window, WM_CONNECT_DONE, 0, kConnectFailed);
  } else {
    // The printer joins the network and restarts its interface.
    page.Gate().Sleep(static_cast<unsigned>(PrinterRestartSeconds()) * 1000u);
    page.Gate().Pass();
    const BOOL sent = client->Action(BuildTitleOnlyXml(u"Send Settings").c_str());
    if (sent && os != kWindowsServer2008 && wlan) ForceStopHostedNetwork(wlan);
    ::PostMessageW(window, WM_CONNECT_DONE, 0, sent ? kConnectSucceeded : kConnectFailed);
  }
  if (wlan) FreeLibrary(wlan);
}

void CPrinterFoundConnectDlg::OnTimer(UINT_PTR id) {
  if (id != kConnectTimer) return;
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  if (pos < kStepsPerSecond * m_nTimeOut - 1) m_progress.SendMessage(PBM_STEPIT, 0, 0);
}

void CPrinterFoundConnectDlg::FillProgressBar() {
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(upper - 1), 0);
  m_progress.SendMessage(PBM_STEPIT, 0, 0);
  ::UpdateWindow(m_progress.m_hWnd);
  Sleep(1000);
}

void CPrinterFoundConnectDlg::Leave(int next) {
  KillTimer(kConnectTimer);
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

LRESULT CPrinterFoundConnectDlg::OnConnectDone(LPARAM outcome) {
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  FillProgressBar();
  if (outcome == kConnectSucceeded) {
    if (theApp.m_flow == 12) {
      Leave(PAGE_COMPLETE);
    } else {
      theApp.m_bSearchConfiguredPrinter = TRUE;
      Leave(PAGE_SEARCH_PRINTER);
    }
    return 0;
  }
  if (theApp.m_flow == 12) {
    Leave(PAGE_SELECT_METHOD);
    return 0;
  }
  // Every other road says so and returns to the main menu: the page has no
  // way out of its own.
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_CAN_NOT_CONNECT_TO_PRINTER", 1773, u"IDS_WARNING_TITLE",
                          805, 0x28, 0, 0);
  ShowMask(FALSE);
  Leave(PAGE_MAIN_MENU);
  return 0;
}

BOOL CPrinterFoundConnectDlg::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) ||
      (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4))
    return TRUE;
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CPrinterFoundConnectDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CONNECT_DONE: *result = OnConnectDone(lParam); return TRUE;
    case WM_TIMER:
      if (wParam == kConnectTimer) {
        OnTimer(kConnectTimer);
        *result = 0;
        return TRUE;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kConnectCancelId) {
        ConfirmExit();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_MOVE: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      HWND parent = ::GetParent(m_hWnd);
      if (parent && m_bShown) {
        RECT client{};
        ::GetClientRect(parent, &client);
        ::MoveWindow(parent, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                     client.right - client.left, client.bottom - client.top, TRUE);
      }
      return handled;
    }
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
