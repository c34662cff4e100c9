#include "waitdlg.h"

#include "platform/commctrl.h"
#include "platform/winsync.h"

void CWaitDlg::DoDataExchange(CDataExchange* dx) {
  CUXDialog::DoDataExchange(dx);
  DDX_Control(dx, kWaitTextId, m_text);
  DDX_Control(dx, kWaitProgressId, m_progress);
}

BOOL CWaitDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) return TRUE;
  if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == 0xF060 /* SC_CLOSE */) return TRUE;
  return CUXDialog::PreTranslateMessage(msg);
}

void CWaitDlg::Place() {
  constexpr int kWidth = 828, kHeight = 105;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (parent && ::IsWindow(parent)) {
    RECT r{};
    const bool minimized = ::IsIconic(parent);
    if (minimized) ::ShowWindow(parent, SW_RESTORE);
    ::GetWindowRect(parent, &r);
    if (minimized) ::ShowWindow(parent, SW_MINIMIZE);
    if (r.right == r.left || r.bottom == r.top) {
      HWND owner = ::GetWindow(parent, GW_OWNER);
      if (owner) ::GetWindowRect(owner, &r);
    }
    ::MoveWindow(m_hWnd, r.left + (r.right - r.left - kWidth) / 2, r.top + (r.bottom - r.top - kHeight) / 2, kWidth,
                 kHeight, TRUE);
  } else {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ::MoveWindow(m_hWnd, (sw - kWidth) / 2, (sh - kHeight) / 2, kWidth, kHeight, TRUE);
  }
  if (m_text.m_hWnd) {
    m_text.SetFontSize(15, TRUE);
    m_text.SetText(m_strMessage, TRUE);
    ::MoveWindow(m_text.m_hWnd, 0, (kHeight - 22) / 2, kWidth, 22, TRUE);
  }
  if (m_progress.m_hWnd) ::MoveWindow(m_progress.m_hWnd, (kWidth - 420) / 2, kHeight - 24, 420, 8, TRUE);
}

void CWaitDlg::StartProgress() {
  if (!m_progress.m_hWnd) return;
  const int steps = m_nTimeOutSeconds > 0 ? m_nTimeOutSeconds * static_cast<int>(1000 / kWaitStepMs) : kWaitCycleSteps;
  m_progress.SendMessage(PBM_SETRANGE32, 0, steps);
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);
  m_progress.SendMessage(PBM_SETPOS, 0, 0);
  SetTimer(kWaitProgressTimer, kWaitStepMs);
}

void CWaitDlg::StepProgress() {
  const LRESULT upper = m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  const LRESULT pos = m_progress.SendMessage(PBM_GETPOS, 0, 0);
  // With a time-out the bar stops one step short: the work's end closes
  // the box, not the clock.
  if (pos + 1 < upper) m_progress.SendMessage(PBM_STEPIT, 0, 0);
  else if (m_nTimeOutSeconds <= 0) m_progress.SendMessage(PBM_SETPOS, 0, 0);
}

BOOL CWaitDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW && wParam) {
    *result = Default();
    Place();
    StartProgress();
    return TRUE;
  }
  if (message == WM_TIMER && wParam == kWaitProgressTimer) {
    StepProgress();
    *result = 0;
    return TRUE;
  }
  if (message == WM_DESTROY) KillTimer(kWaitProgressTimer);
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CWaitDlg::WaitForOwnWork() {
  if (!m_hWork) return FALSE;
  MSG queued;
  for (;;) {
    if (PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    if (WaitForSingleObject(m_hWork, 10) != WAIT_TIMEOUT)
      return PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE) ? TRUE : FALSE;
  }
}
