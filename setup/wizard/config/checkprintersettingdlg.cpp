#include "checkprintersettingdlg.h"

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "pages/printerfoundconnectdlg.h"
#include "platform/commctrl.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/wintime.h"
#include "uxdialog.h"

namespace {

constexpr int kStepsPerUnit = 20;

}  // namespace

CCheckPrinterSettingDlg::CCheckPrinterSettingDlg() : CWizardPage(kCheckPrinterSettingTemplate) {}

CCheckPrinterSettingDlg::~CCheckPrinterSettingDlg() {
  m_run.Stop();
  // A worker held at the gate would never end.
  Gate().Resume();
  JoinThread();
}

void CCheckPrinterSettingDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kCheckSettingAppNameId, m_appName);
  DDX_Control(dx, kCheckSettingTitleId, m_title);
  DDX_Control(dx, kCheckSettingProgressId, m_progress);
}

BOOL CCheckPrinterSettingDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nRestartWaitUnits = SearchTimeOutSeconds();
  return TRUE;
}

void CCheckPrinterSettingDlg::InitControls() {
  SetLocalizedDlgItemText(m_hWnd, kCheckSettingTitleId, u"IDS_STATIC_DLG_TLT_CHECK_IP", 684, GetPageLanguage());
  m_title.SetFontSize(23);
  // The page band names the program; the empty name field would cover it.
  ::ShowWindow(m_appName.m_hWnd, SW_HIDE);
}

void CCheckPrinterSettingDlg::LayoutControls() {
  ::MoveWindow(m_appName.m_hWnd, 118, 67, 200, 80, TRUE);
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_progress.m_hWnd, 120, 240, 680, 20, TRUE);
}

void CCheckPrinterSettingDlg::RestartCheckThreadProc(CCheckPrinterSettingDlg* page, int run) {
  if (!page) return;
  const HWND window = page->m_hWnd;
  CWorkerRun& current = page->m_run;
  // A missing or negative restart time is no wait, a longer one than ten
  // minutes is cut to it; the wait stops with the run.
  const unsigned wait = static_cast<unsigned>(PrinterRestartSeconds()) * 1000u;
  if (!current.Sleep(page->Gate(), run, wait)) return;
  CPluginClient* client = theApp.m_pPluginClient;
  page->Gate().Pass();
  if (!current.IsCurrent(run)) return;
  const BOOL found = client && client->Action(BuildTitleOnlyXml(u"Detect Device on the network").c_str());
  if (found) current.Post(run, window, WM_DEVICE_DETECTED, 0, 1);
  else current.Post(run, window, WM_DEVICE_NOT_DETECTED, 0, 0);
}

void CCheckPrinterSettingDlg::JoinThread() {
  if (!m_hThread) return;
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void CCheckPrinterSettingDlg::WaitForRestartCheck() {
  m_run.Stop();
  // Not waited for: a worker inside its plug-in call ends on its own, and
  // the page's end waits for it.
}

void CCheckPrinterSettingDlg::StartRestartCheck() {
  // A stopped worker is let finish (it is at most in its one plug-in
  // call); what it posted before it was stopped is dropped.
  JoinThread();
  MSG stale;
  while (::PeekMessageW(&stale, m_hWnd, WM_DEVICE_DETECTED, WM_DEVICE_NOT_DETECTED, PM_REMOVE)) {
  }
  const int run = m_nRun = m_run.Begin();
  StartWorker([run](CWizardPage& page) {
    RestartCheckThreadProc(static_cast<CCheckPrinterSettingDlg*>(&page), run);
  });
  // The status line is set, never shown.
  SetLocalizedDlgItemText(m_hWnd, kCheckSettingStatusId, u"IDS_CHECK_IP_DLG_STATIC_RESTARTING", 528,
                          GetPageLanguage());
}

void CCheckPrinterSettingDlg::StopTimer() {
  if (!m_nTimerID) return;
  KillTimer(m_nTimerID);
  m_nTimerID = 0;
}

void CCheckPrinterSettingDlg::StartProgress() {
  if (m_nTimerID) return;
  m_progress.SendMessage(PBM_SETRANGE32, 0, m_nRestartWaitUnits * kStepsPerUnit);
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
  m_nTimerID = SetTimer(kCheckSettingTimer, 200);
}

void CCheckPrinterSettingDlg::OnTimer() {
  if (m_bPaused) return;
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  if (pos < m_nRestartWaitUnits * kStepsPerUnit - 1) m_progress.SendMessage(PBM_STEPIT, 0, 0);
}

void CCheckPrinterSettingDlg::FinishProgress() {
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  // The step is always 1 on this bar.
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(upper - 1), 0);
  m_progress.SendMessage(PBM_STEPIT, 0, 0);
  ::UpdateWindow(m_progress.m_hWnd);
  Sleep(1000);
}

void CCheckPrinterSettingDlg::Leave(int next) {
  m_run.Stop();
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

void CCheckPrinterSettingDlg::OnDeviceDetected() {
  JoinThread();
  FinishProgress();
  theApp.DoWaitCursor(1);
  StopTimer();
  Sleep(500);
  Leave(PAGE_PULLOUT_USB_CABLE);
}

void CCheckPrinterSettingDlg::OnDeviceNotDetected() {
  JoinThread();
  theApp.DoWaitCursor(1);
  StopTimer();
  Leave(PAGE_INCORRECT_IP);
}

void CCheckPrinterSettingDlg::OnConfirmExitBegin() {
  m_bPaused = TRUE;
  CWizardPage::OnConfirmExitBegin();
}

void CCheckPrinterSettingDlg::OnConfirmExitEnd(int button) {
  m_bPaused = FALSE;
  if (button == 2) StopTimer();
  CWizardPage::OnConfirmExitEnd(button);
}

BOOL CCheckPrinterSettingDlg::PreTranslateMessage(MSG* msg) {
  // Enter does nothing; Escape neither (no exit question from the keyboard).
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CCheckPrinterSettingDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DEVICE_DETECTED:
    case WM_DEVICE_NOT_DETECTED:
      // Only the run of the page that still waits is heard.
      if (m_run.IsCurrent(m_nRun)) {
        if (message == WM_DEVICE_DETECTED) OnDeviceDetected();
        else OnDeviceNotDetected();
      }
      *result = 0;
      return TRUE;
    case WM_TIMER:
      if (wParam == kCheckSettingTimer) {
        OnTimer();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_SHOWWINDOW: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      if (wParam) {
        if (!m_run.IsCurrent(m_nRun)) StartRestartCheck();
        StopTimer();
        StartProgress();
      } else {
        WaitForRestartCheck();
        StopTimer();
      }
      return handled;
    }
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
