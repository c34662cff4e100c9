/*
 * Shows the page for a printer not found at its new address and sends the user back. OnInitDialog
 * fills and places the controls, and OnWndMsg turns a click on Back into OnClickedBack. That
 * method picks the page to return to from a flag in theApp, stores it in m_nNextDlg and closes
 * this one.
 */
#include "incorrectipdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "uxdialog.h"
#include "app/uihelpers.h"

CIncorrectIPDlg::CIncorrectIPDlg() : CWizardPage(kIncorrectIPTemplate) {}

void CIncorrectIPDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kIncorrectIPAppNameId, m_appName);
  DDX_Control(dx, kIncorrectIPTitleId, m_title);
  DDX_Control(dx, kIncorrectIPGuideId, m_guide);
  DDX_Control(dx, kIncorrectIPBackId, m_btnBack);
}

BOOL CIncorrectIPDlg::OnInitDialog() {
  // The base call comes first because it runs the data exchange that attaches the members to their
  // windows; the two calls below use those handles.
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

void CIncorrectIPDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kIncorrectIPTitleId, u"IDS_STATIC_DLG_TLT_INCORRECT_IP", 697, language);
  SetLocalizedDlgItemText(m_hWnd, kIncorrectIPGuideId, u"IDS_STATIC_INCORRECT_IP_GUIDE", 718, language);
  m_title.SetFontSize(23);
  // The page band names the program; the empty name field would cover it.
  ::ShowWindow(m_appName.m_hWnd, SW_HIDE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  if (HWND hidden = ::GetDlgItem(m_hWnd, kIncorrectIPHiddenId)) {
    ::EnableWindow(hidden, FALSE);
    ::ShowWindow(hidden, SW_HIDE);
  }
}

void CIncorrectIPDlg::LayoutControls() {
  Place(m_appName.m_hWnd, 118, 67, 200, 80);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_guide.m_hWnd, 120, 245, 680, 30);
}

void CIncorrectIPDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  if (theApp.m_bFromIPSettingPage) {
    // The flag is used up here, so a later visit that does not set it again returns to
    // PAGE_DEFAULT_IP_SET.
    theApp.m_bFromIPSettingPage = FALSE;
    m_nNextDlg = PAGE_IP_SETTING;
  } else {
    m_nNextDlg = PAGE_DEFAULT_IP_SET;
  }
  SaveWindowPosition();
  OnOK();
}

BOOL CIncorrectIPDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    // The control that has the focus is noted before the click is dispatched and can move it.
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  // No exit question on Escape.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CIncorrectIPDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kIncorrectIPBackId && HIWORD(wParam) == BN_CLICKED) {
    OnClickedBack();
    *result = 0;
    return TRUE;
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    // Only when the page is being shown does the focus go to Back, after the base has handled the
    // message. TRUE as the last argument tells Windows that the first one is a window handle.
    if (wParam) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnBack.m_hWnd), TRUE);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
