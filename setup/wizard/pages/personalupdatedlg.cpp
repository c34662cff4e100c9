#include "personalupdatedlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"

CPersonalUpdateDlg::CPersonalUpdateDlg() : CWizardPage(kPersonalUpdateTemplate) {
  m_bMinimized = 0;
  m_bFocusOnEveryActivation = TRUE;
}

void CPersonalUpdateDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kPersonalUpdateUpdateId, m_btnUpdate);
  DDX_Control(dx, kPersonalUpdateBackId, m_btnBack);
  DDX_Control(dx, kPersonalUpdateTitleId, m_title);
  DDX_Control(dx, kPersonalUpdateNoticeId, m_notice);
  DDX_Control(dx, kPersonalUpdateTextId, m_text);
}

BOOL CPersonalUpdateDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kPersonalUpdateUpdateId;
  ::SetForegroundWindow(m_hWnd);
  return TRUE;
}

void CPersonalUpdateDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kPersonalUpdateUpdateId, u"IDS_BTN_UPDATE", 522, language);
  SetLocalizedDlgItemText(m_hWnd, kPersonalUpdateTitleId, u"IDS_TEXT_ALREADYINSTALL", 763, language);
  SetLocalizedDlgItemText(m_hWnd, kPersonalUpdateNoticeId, u"IDS_TEXT_EXISTVER", 768, language);
  SetLocalizedDlgItemText(m_hWnd, kPersonalUpdateTextId, u"IDS_TEXT_CONTENT", 764, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnUpdate.SetTextFont(14, FALSE);
  m_btnUpdate.SetColorScheme(1);
  m_title.SetFontSize(23);
  m_notice.SetFontSize(14);
  m_text.SetFontSize(14);
}

void CPersonalUpdateDlg::LayoutControls() {
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  ::UpdateWindow(m_btnBack.m_hWnd);
  Place(m_btnUpdate.m_hWnd, 740, 480, 160, 40);
  m_btnUpdate.SetColorScheme(1);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_notice.m_hWnd, 120, 240, 680, 50);
  Place(m_text.m_hWnd, 120, 340, 680, 100);
}

void CPersonalUpdateDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  if (theApp.m_flow == 7) theApp.m_flow = 0;
  m_nNextDlg = PAGE_LAUNCHER;
  SaveWindowPosition();
  OnOK();
}

void CPersonalUpdateDlg::OnClickedUpdate() {
  theApp.DoWaitCursor(1);
  theApp.m_bConnectionSetUp = FALSE;
  theApp.m_flowInstall = UPDATE_USB;
  m_nNextDlg = PAGE_PROGRESS;
  SaveWindowPosition();
  OnOK();
}

BOOL CPersonalUpdateDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) {
    OnCancel();
    return TRUE;
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CPersonalUpdateDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kPersonalUpdateBackId: OnClickedBack(); *result = 0; return TRUE;
      case kPersonalUpdateUpdateId: OnClickedUpdate(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
