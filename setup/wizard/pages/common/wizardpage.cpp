#include "wizardpage.h"

#include <unistd.h>

#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "platform/winsync.h"
#include "platform/winthread.h"

CWizardPage::~CWizardPage() {
  // A worker held at the gate would never end: let it go before the base waits.
  m_gate.Resume();
}

void CWizardPage::OnMinimize() {
  m_bMinimized = 1;
  HWND active = ::GetActiveWindow();
  if (!active) return;
  // Only minimized: moving the iconified window off the screen would also move
  // the place the next page takes over.
  ::ShowWindow(active, SW_MINIMIZE);
}

BOOL CWizardPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kMinimizeCommand && HIWORD(wParam) <= 1) {
        OnMinimize();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == 0xF020 /* SC_MINIMIZE */) m_bMinimized = 1;
      break;
    case WM_SIZE:
      // The window layer restores an iconic page without activating it again:
      // the restore itself gives the focus back.
      if (wParam == SIZE_RESTORED && m_bMinimized) {
        const BOOL handled = CTemplateDlg::OnWndMsg(message, wParam, lParam, result);
        if (HWND back = m_nFocusCtrlID ? ::GetDlgItem(m_hWnd, m_nFocusCtrlID) : nullptr) {
          ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(back), 1);
          m_bMinimized = 0;
        }
        return handled;
      }
      break;
    case WM_ACTIVATE: {
      const BOOL handled = CTemplateDlg::OnWndMsg(message, wParam, lParam, result);
      const bool active = LOWORD(wParam) != WA_INACTIVE, iconic = HIWORD(wParam) != 0;
      HWND back = m_nFocusCtrlID ? ::GetDlgItem(m_hWnd, m_nFocusCtrlID) : nullptr;
      if (active && !iconic && m_bMinimized && back) {
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(back), 1);
        m_bMinimized = 0;
      } else if (active && m_bFocusOnEveryActivation && back) {
        ::SetFocus(back);
      }
      return handled;
    }
    default: break;
  }
  return CTemplateDlg::OnWndMsg(message, wParam, lParam, result);
}

DWORD CWizardPage::WorkerProc(void* page) {
  auto* self = static_cast<CWizardPage*>(page);
  self->m_work(*self);
  self->m_bWorkerRunning = false;
  return 0;
}

BOOL CWizardPage::StartWorker(std::function<void(CWizardPage&)> work) {
  if (m_bWorkerRunning) return FALSE;
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  m_work = std::move(work);
  m_bWorkerRunning = true;
  m_hThread = CreateThread(nullptr, 0, &WorkerProc, this, 0, nullptr);
  if (!m_hThread) m_bWorkerRunning = false;
  return m_hThread != nullptr;
}

void CWizardPage::OnConfirmExitBegin() {
  if (!m_bWorkerRunning) return;
  m_gate.Pause();
  m_bThreadPaused = TRUE;
}

void CWizardPage::OnConfirmExitEnd(int button) {
  if (!m_bThreadPaused) {
    CTemplateDlg::OnConfirmExitEnd(button);
    return;
  }
  if (button == 2) {
    // The plug-in takes one call at a time: Terminate waits for the call
    // the worker may be in, and the worker, held at the gate, makes no other.
    if (theApp.m_pPluginClient) theApp.m_pPluginClient->Terminate();
    theApp.m_log = pelsetup::TraceStream();
    ::_exit(0);
  }
  if (button == 1) {
    m_bThreadPaused = FALSE;
    m_gate.Resume();
  }
  CTemplateDlg::OnConfirmExitEnd(button);
}
