#include "checkwirelessdlg.h"

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "platform/commctrl.h"
#include "platform/usbprint.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/wintime.h"
#include "uxdialog.h"

namespace {

constexpr int kStepsPerSecond = 20;

void Wipe(std::u16string& s) {
  volatile char16_t* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = u'\0';
  s.clear();
}

}  // namespace

CCheckWirelessDlg::CCheckWirelessDlg() : CWizardPage(kCheckWirelessTemplate) {}

CCheckWirelessDlg::~CCheckWirelessDlg() {
  m_run.Stop();
  // A worker held at the gate would never end.
  Gate().Resume();
  JoinThread();
}

void CCheckWirelessDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kCheckWirelessTitleId, m_title);
  DDX_Control(dx, kCheckWirelessProgressId, m_progress);
}

BOOL CCheckWirelessDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nTimeOut = SearchTimeOutSeconds();
  return TRUE;
}

void CCheckWirelessDlg::InitControls() {
  SetLocalizedDlgItemText(m_hWnd, kCheckWirelessTitleId, u"IDS_STATIC_DLG_TLT_CONNECT_WL", 689, GetPageLanguage());
  m_title.SetFontSize(23);
}

void CCheckWirelessDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_progress.m_hWnd, 120, 240, 680, 20, TRUE);
}

void CCheckWirelessDlg::CheckWirelessThreadProc(CCheckWirelessDlg& page, int run) {
  const HWND window = page.m_hWnd;
  CWorkerRun& current = page.m_run;
  auto failed = [&] { current.Post(run, window, WM_CHECK_WIRELESS_FAILED, 0, 0); };
  CPluginClient* client = theApp.m_pPluginClient;
  CWirelessCheckInfo info = theApp.m_apSettings;
  info.nTag = 4;
  std::u16string request;
  if (!client || !BuildStartWirelessConnectionTestXml(request, info)) return failed();
  page.Gate().Pass();
  if (!current.IsCurrent(run)) return Wipe(request);
  const BOOL started = client->Set(request.c_str());
  Wipe(request);
  if (!started) return failed();
  // The printer tests over its USB cable: without a USB printer there is
  // nothing to wait minutes for.
  if (pel::usb::EnumeratePrinters().empty()) return failed();
  // Once started, the test is quit even by a run that was stopped meanwhile.
  bool passed = false;
  if (current.IsCurrent(run)) {
    std::u16string reply;
    CodeArray items;
    page.Gate().Pass();
    passed = GetTitledReplyOnce(u"Wireless Connect Test Result", reply) == ReplyRead::kRead &&
             ParseWirelessConnectTestResultXml(reply, items) && items.count > 0 && items.codes[0] == 0;
    if (!passed) return failed();
  }
  page.Gate().Pass();
  if (!client->Set(BuildTitleOnlyXml(u"Quit Wireless Network Connection Test").c_str())) return failed();
  if (!passed || !current.IsCurrent(run)) return;
  page.Gate().Pass();
  if (!theApp.m_ipModeList.codes) FetchListOnce(page.m_ipModes, u"IP Mode List", ParseIPModeListXml);
  page.Gate().Pass();
  if (!theApp.m_ipv4ModeList.codes) FetchListOnce(page.m_ipv4Modes, u"IPv4 Mode List", ParseIPv4ModeListXml);
  current.Post(run, window, WM_CHECK_WIRELESS_OK, 0, 1);
}

void CCheckWirelessDlg::StartThread() {
  // A stopped worker still inside a step is let finish first; what it may
  // have posted before it was stopped is dropped.
  JoinThread();
  MSG stale;
  while (::PeekMessageW(&stale, m_hWnd, WM_CHECK_WIRELESS_OK, WM_CHECK_WIRELESS_FAILED, PM_REMOVE)) {
  }
  m_ipModes = CodeArray{};
  m_ipv4Modes = CodeArray{};
  const int run = m_nRun = m_run.Begin();
  StartWorker([run](CWizardPage& page) { CheckWirelessThreadProc(static_cast<CCheckWirelessDlg&>(page), run); });
}

void CCheckWirelessDlg::JoinThread() {
  if (!m_hThread) return;
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void CCheckWirelessDlg::StopThread() {
  m_run.Stop();
  // The worker is not waited for: it may be held in a plug-in call. It
  // ends on its own, and the page's end waits for it.
}

void CCheckWirelessDlg::StopTimer() {
  if (!m_nTimerID) return;
  KillTimer(m_nTimerID);
  m_nTimerID = 0;
}

void CCheckWirelessDlg::StartProgress() {
  if (m_nTimerID) return;
  m_progress.SendMessage(PBM_SETRANGE32, 0, kStepsPerSecond * m_nTimeOut);
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
  m_nTimerID = SetTimer(kCheckWirelessTimer, 200);
}

void CCheckWirelessDlg::OnTimer() {
  if (m_bPaused) return;
  // The bar waits one step short of its end until the worker reports.
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  if (pos < kStepsPerSecond * m_nTimeOut - 1) m_progress.SendMessage(PBM_STEPIT, 0, 0);
}

void CCheckWirelessDlg::FillProgressBar() {
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(upper - 1), 0);
  m_progress.SendMessage(PBM_STEPIT, 0, 0);
  ::UpdateWindow(m_progress.m_hWnd);
  Sleep(1000);
}

void CCheckWirelessDlg::Leave(int next) {
  m_run.Stop();
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

void CCheckWirelessDlg::OnCheckWirelessOK() {
  JoinThread();
  if (!theApp.m_ipModeList.codes && m_ipModes.codes) theApp.m_ipModeList = std::move(m_ipModes);
  if (!theApp.m_ipv4ModeList.codes && m_ipv4Modes.codes) theApp.m_ipv4ModeList = std::move(m_ipv4Modes);
  FillProgressBar();
  StopTimer();
  theApp.DoWaitCursor(1);
  Sleep(500);
  Leave(PAGE_DEFAULT_IP_SET);
}

void CCheckWirelessDlg::OnCheckWirelessFailed() {
  JoinThread();
  StopTimer();
  theApp.DoWaitCursor(1);
  Leave(PAGE_INCORRECT_WIRELESS);
}

void CCheckWirelessDlg::OnConfirmExitBegin() {
  m_bPaused = TRUE;
  CWizardPage::OnConfirmExitBegin();
}

void CCheckWirelessDlg::OnConfirmExitEnd(int button) {
  m_bPaused = FALSE;
  if (button == 2) StopTimer();
  CWizardPage::OnConfirmExitEnd(button);
}

BOOL CCheckWirelessDlg::PreTranslateMessage(MSG* msg) {
  // Neither Enter nor Escape does anything here; the close button asks the
  // exit question, through the page base.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CCheckWirelessDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CHECK_WIRELESS_OK:
    case WM_CHECK_WIRELESS_FAILED:
      // Only the run of the page that still waits is heard.
      if (m_run.IsCurrent(m_nRun)) {
        if (message == WM_CHECK_WIRELESS_OK) OnCheckWirelessOK();
        else OnCheckWirelessFailed();
      }
      *result = 0;
      return TRUE;
    case WM_TIMER:
      if (wParam == kCheckWirelessTimer) {
        OnTimer();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_SHOWWINDOW: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      if (wParam) {
        if (!m_run.IsCurrent(m_nRun)) StartThread();
        StopTimer();
        StartProgress();
      } else {
        StopThread();
        StopTimer();
      }
      return handled;
    }
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
