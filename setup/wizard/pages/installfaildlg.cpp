/*
 * Shows the failed installation and closes the wizard, with a result code for silent runs.
 * OnInitDialog fills and places the controls, then starts a thread if the run is silent. A user
 * leaves through OnClickedFinish, while the silent run leaves through OnMessageRunAsSilentMode,
 * which sets the code and closes by itself.
 */
#include "installfaildlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "app/uihelpers.h"

CInstallFailDlg::CInstallFailDlg() : CWizardPage(kInstallFailTemplate) {}

void CInstallFailDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kFailTitleId, m_title);
  DDX_Control(dx, kFailMessageId, m_message);
  DDX_Control(dx, kFailFinishId, m_btnFinish);
}

BOOL CInstallFailDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Install Fail page");
  InitControls();
  LayoutControls();
  ::SetForegroundWindow(m_hWnd);
  // Finish is the remembered control until a click in PreTranslateMessage records another.
  m_nFocusCtrlID = kFailFinishId;
  if (theApp.m_bSilentMode) m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  return TRUE;
}

void CInstallFailDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kFailTitleId, u"IDS_TEXT_INSTALLFAIL", 1722, language);
  SetLocalizedDlgItemText(m_hWnd, kFailMessageId, u"IDS_TEXT_MSG_FAILED", 1723, language);
  SetLocalizedDlgItemText(m_hWnd, kFailFinishId, u"IDS_BTN_FINISH", 511, language);
  m_title.SetFontSize(23);
  m_message.SetFontSize(14);
  m_btnFinish.SetTextFont(14, FALSE);
  m_btnFinish.SetColorScheme(1);
}

void CInstallFailDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_message.m_hWnd, 120, 200, 600, 60);
  Place(m_btnFinish.m_hWnd, 740, 480, 160, 40);
}

void CInstallFailDlg::OnClickedFinish() {
  if (theApp.m_bSilentMode) theApp.SetResultCode(1603);
  // PAGE_NONE names no following page, so the wizard stops here in both kinds of run.
  m_nNextDlg = PAGE_NONE;
  EndDialog(IDOK);
}

LRESULT CInstallFailDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  // The unlimited wait holds up this window's messages, so the thread must not depend on them to
  // end. The handle is cleared once closed, and a repeated message does not wait again.
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    if (CloseHandle(m_hThread)) m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    theApp.SetResultCode(1603);
    EndDialog(IDOK);
    SaveWindowPosition();
    CTemplateDlg::OnOK();
  }
  return 0;
}

BOOL CInstallFailDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  // Past the page base: Escape goes to the dialog as Cancel.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CInstallFailDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kFailFinishId && HIWORD(wParam) == BN_CLICKED) {
    OnClickedFinish();
    *result = 0;
    return TRUE;
  }
  // Closing the window takes the Cancel path and ends the dialog with 8, unlike the IDOK of
  // Finish.
  if (message == WM_CLOSE) {
    OnCancel();
    *result = 0;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
