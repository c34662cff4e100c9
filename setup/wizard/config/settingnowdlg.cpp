/*
 * Shows a progress bar that moves on with each tick of the IDT_SETTING_PROGRESS timer. The first
 * tick also starts a worker thread. m_nSteps sets how far a tick moves the bar, and once m_bDone
 * is set the next tick fills it, joins the worker and closes the page. Until then the user is kept
 * from closing or minimizing it.
 */
#include "settingnowdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "platform/commctrl.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/wintime.h"
#include "uxdialog.h"
#include "app/uihelpers.h"

CSettingNowDlg::CSettingNowDlg() : CWizardPage(kSettingNowTemplate) {}

CSettingNowDlg::~CSettingNowDlg() { CloseWorker(); }

// Waits for the thread before closing its handle, because the thread was given a pointer to this
// page. Clearing the handle lets both OnTimer and the destructor call this.
void CSettingNowDlg::CloseWorker() {
  if (!m_hWorker) return;
  WaitForSingleObject(m_hWorker, INFINITE);
  CloseHandle(m_hWorker);
  m_hWorker = nullptr;
}

// Nothing is waited for yet: the routine ends at once.
DWORD CSettingNowDlg::WorkerProc(void*) { return 0; }

void CSettingNowDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSettingNowTitleId, m_title);
  DDX_Control(dx, kSettingNowHeadingId, m_heading);
  DDX_Control(dx, kSettingNowProgressId, m_progress);
}

BOOL CSettingNowDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  // The range is set before the position, which the control keeps within it.
  m_progress.SendMessage(PBM_SETRANGE32, 0, 100);
  m_progress.SendMessage(PBM_SETSTEP, static_cast<WPARAM>(StepSize()), 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
  return TRUE;
}

void CSettingNowDlg::InitControls() {
  // Hides the frame's buttons; PreTranslateMessage and the WM_SYSCOMMAND case block the matching
  // keys and command.
  for (int id : {UXStyle::kMinimizeButtonId, UXStyle::kCloseButtonId})
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(button, SW_HIDE);
  SetLocalizedDlgItemText(m_hWnd, kSettingNowHeadingId, u"IDS_STATIC_DLG_TLT_SETTING_NOW", 705,
                          GetPageLanguage());
  m_title.SetFontSize(50, TRUE);
  m_heading.SetFontSize(23, TRUE);
}

void CSettingNowDlg::LayoutControls() {
  Place(m_title.m_hWnd, 118, 67, 200, 80);
  Place(m_heading.m_hWnd, 119, 156, 800, 30);
  Place(m_progress.m_hWnd, 120, 240, 680, 20);
}

// More than 100 steps would step by nothing and never fill the bar.
int CSettingNowDlg::StepSize() const {
  // Eight steps give 12 and three give 33; a count of 0 or less is taken as one step of 100.
  const int step = 100 / (m_nSteps >= 1 ? m_nSteps : 1);
  return step > 0 ? step : 1;
}

BOOL CSettingNowDlg::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) ||
      (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4))
    return TRUE;
  return CWizardPage::PreTranslateMessage(msg);
}

void CSettingNowDlg::OnTimer(UINT_PTR id) {
  if (id != IDT_SETTING_PROGRESS) return;
  if (!m_bWorkerStarted) {
    m_bWorkerStarted = TRUE;
    m_hWorker = CreateThread(nullptr, 0, &WorkerProc, this, 0, nullptr);
  }
  const int step = StepSize();
  // Set again on every tick, so a changed m_nSteps takes effect at once.
  m_progress.SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0);
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  if (pos < 100) {
    // PBM_STEPIT starts over from the beginning when it passes the end. With a step of 12 the bar
    // goes from 84 to 96, and as 96 is not below 88 it is then set to 100 directly.
    if (pos < 100 - step) m_progress.SendMessage(PBM_STEPIT, 0, 0);
    else m_progress.SendMessage(PBM_SETPOS, 100, 0);
  }
  if (m_bDone) {
    m_progress.SendMessage(PBM_SETPOS, 100, 0);
    Sleep(500);
    // The timer stops before the page closes, so no later tick runs the ending twice.
    KillTimer(IDT_SETTING_PROGRESS);
    CloseWorker();
    SaveWindowPosition();
    OnOK();
  }
}

// Moves the parent to the page's upper left corner, so that both windows travel together when the
// page is dragged.
void CSettingNowDlg::OnMove() {
  if (!m_bFollowOwner) return;
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  RECT own, client;
  ::GetWindowRect(m_hWnd, &own);
  ::GetClientRect(parent, &client);
  ::MoveWindow(parent, own.left, own.top, client.right - client.left, client.bottom - client.top, TRUE);
}

BOOL CSettingNowDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_TIMER: {
      OnTimer(static_cast<UINT_PTR>(wParam));
      *result = Default();
      return TRUE;
    }
    case WM_MOVE: {
      *result = Default();
      OnMove();
      return TRUE;
    }
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF022 still
    // counts as minimize.
    case WM_SYSCOMMAND:
      // No minimize command on this page.
      if ((wParam & 0xFFF0) == 0xF020 /* SC_MINIMIZE */) {
        *result = 0;
        return TRUE;
      }
      break;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
