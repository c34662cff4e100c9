/*
 * Runs the page that installs while the user can only watch. OnInitDialog sets up the bar and a
 * 200 ms timer, then starts the install thread; the timer moves the bar by time alone, not by real
 * progress. The thread reports through window messages that OnWndMsg hands on: one for a printer
 * that is not supported, which leaves the page open, and one for the outcome, which joins the
 * thread, fills the bar and chooses the next page. Input that would close or minimize the page is
 * swallowed on the way.
 */
#include "progressdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "installsoftwarethread.h"
#include "pages/common/pagecodes.h"
#include "platform/commctrl.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/wintime.h"
#include "uxdialog.h"

namespace {

constexpr int kTitleId = 1270, kProgressId = 1157;
constexpr int kStepsPerSecond = 20;  // five steps a second fill the bar in 4 x the time-out

}  // namespace

CProgressDlg::CProgressDlg() : CWizardPage(kProgressTemplate) {}

// The thread holds a pointer to this page, so the object must not go before the thread ends. After
// a normal finish the handle is already null and this returns at once.
CProgressDlg::~CProgressDlg() { WaitForInstallThread(); }

void CProgressDlg::WaitForInstallThread() {
  if (!m_hInstallThread) return;
  // Blocks the window's own thread, so the install thread must by then no longer need an answer
  // from this window. Clearing the handle below makes a second call harmless.
  WaitForSingleObject(m_hInstallThread, INFINITE);
  CloseHandle(m_hInstallThread);
  m_hInstallThread = nullptr;
}

BOOL CProgressDlg::WaitForOwnWork() {
  // FALSE tells the caller there is nothing left to wait for; TRUE means a message is queued and
  // should be pumped.
  if (!m_hInstallThread) return FALSE;
  MSG queued;
  for (;;) {
    // PM_NOREMOVE leaves the message to the normal message loop. The queue is looked at again
    // after the thread has ended, because the outcome may arrive between this check and the wait.
    if (PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    // The thread posts its outcome before it ends.
    if (WaitForSingleObject(m_hInstallThread, 10) != WAIT_TIMEOUT)
      return PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE) ? TRUE : FALSE;
  }
}

void CProgressDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kProgressId, m_progress);
}

BOOL CProgressDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  for (int id : {UXStyle::kMinimizeButtonId, UXStyle::kCloseButtonId})
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(button, SW_HIDE);
  // A missing or non-positive time-out counts as the default.
  m_nProgressSeconds = SearchTimeOutSeconds();
  // Multiplied in 64 bits and then capped, since the bar's range is a 32-bit int: 60 seconds give
  // 1200 steps, while from 107374183 seconds on the product would pass 0x7FFFFFFF.
  const long long upper = static_cast<long long>(kStepsPerSecond) * m_nProgressSeconds;
  m_progress.SendMessage(PBM_SETRANGE32, 0, static_cast<LPARAM>(upper > 0x7FFFFFFF ? 0x7FFFFFFF : upper));
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
  SetTimer(kProgressTimer, 200);
  InitControls();
  LayoutControls();
  ::SetForegroundWindow(m_hWnd);
  // Started last, when the controls and the range are set. The pointer travels as void*, so the
  // thread procedure must cast it back to CWnd* and not to CProgressDlg*.
  m_hInstallThread = CreateThread(nullptr, 0, &InstallSoftwareThreadProc, static_cast<CWnd*>(this), 0, nullptr);
  return TRUE;
}

void CProgressDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_TEXT_INSTALL", 771, language);
  SetLocalizedDlgItemText(m_hWnd, kProgressId, u"IDS_PROGRESS_CHECK", 653, language);
  m_title.SetFontSize(23, TRUE);
  m_title.SetTextAlign(0, TRUE);
}

void CProgressDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_progress.m_hWnd, 120, 240, 680, 20, TRUE);
}

void CProgressDlg::OnTimer(UINT_PTR id) {
  if (id < 101 || id > 103) return;
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  // The bar stops at its upper end: PBM_STEPIT beyond the maximum would start again from the
  // beginning.
  if (pos < upper) m_progress.SendMessage(PBM_STEPIT, 0, 0);
}

void CProgressDlg::CompleteProgressBar() {
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  const LRESULT step = m_progress.SendMessage(PBM_GETSTEP, 0, 0);
  // One step below the end, then one step up: with a range of 1200 and a step of 1 the bar goes to
  // 1199 and lands on 1200, wherever the timer had left it.
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(upper - step), 0);
  m_progress.SendMessage(PBM_STEPIT, 0, 0);
  ::UpdateWindow(m_progress.m_hWnd);
  // Holds the full bar in view for a second; UpdateWindow has to paint it first, as no message is
  // handled during the sleep.
  Sleep(1000);
}

LRESULT CProgressDlg::OnInstallFinished(LPARAM outcome) {
  // The message is posted shortly before the thread ends, so this wait is short, and the thread is
  // gone before the page closes.
  WaitForInstallThread();
  CompleteProgressBar();
  theApp.DoWaitCursor(1);
  switch (outcome) {
    case kInstallFailed: m_nNextDlg = PAGE_INSTALL_FAIL; break;
    case kInstallRestart: m_nNextDlg = PAGE_SD_FINISH_REBOOT; break;
    case kInstallFinished: m_nNextDlg = PAGE_FINISH_PNP; break;
    default: return 0;
  }
  KillTimer(kProgressTimer);
  SaveWindowPosition();
  CDialog::OnOK();
  return 0;
}

LRESULT CProgressDlg::OnInstallNotSupported() {
  // Nobody could answer a message box in silent mode; the install thread's outcome still closes
  // the page.
  if (theApp.m_bSilentMode) return 0;
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_SUPPORT_PRINTER", 1667, u"IDS_ERR_TITLE", 574, 0, 0,
                          40);
  ShowMask(FALSE);
  return 0;
}

BOOL CProgressDlg::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) || msg->wParam == VK_RETURN) {
    // OnCancel is empty on this page, so Alt+F4 and Enter end here without effect.
    OnCancel();
    return TRUE;
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CProgressDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_INSTALL_FINISHED: *result = OnInstallFinished(lParam); return TRUE;
    case WM_INSTALL_NOT_SUPPORTED: *result = OnInstallNotSupported(); return TRUE;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      // Breaks instead of returning, so the base class sees the timer message too.
      break;
    case WM_SYSCOMMAND:
      // No minimize command on this page.
      if ((wParam & 0xFFF0) == 0xF020 /* SC_MINIMIZE */) {
        *result = 0;
        // The system uses the low four bits of the command internally, hence the mask before the
        // comparison.
        return TRUE;
      }
      break;
    case WM_COMMAND:
      // Hiding the two title buttons does not stop their commands from arriving another way, so
      // both are consumed here.
      if (LOWORD(wParam) == kMinimizeCommand || LOWORD(wParam) == kCloseCommand) {
        *result = 0;
        return TRUE;
      }
      break;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
