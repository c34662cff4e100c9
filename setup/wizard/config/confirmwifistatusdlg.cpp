/*
 * Offers three ways out of the Wi-Fi light question, each of them ending in Leave with the next
 * page's code. The buttons arrive as WM_COMMAND in OnWndMsg and are passed to their handlers.
 * Manual and Back also change state in theApp, which the following pages see, so those changes
 * come before Leave. The remembered focus id is kept up to date by PreTranslateMessage.
 */
#include "confirmwifistatusdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"

CConfirmWifiStatusDlg::CConfirmWifiStatusDlg() : CWizardPage(kConfirmWifiStatusTemplate) {}

void CConfirmWifiStatusDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kWifiStatusTitleId, m_title);
  DDX_Control(dx, kWifiStatusHintId, m_hint);
  DDX_Control(dx, kWifiStatusRetryId, m_btnRetry);
  DDX_Control(dx, kWifiStatusManualId, m_btnManual);
  DDX_Control(dx, kWifiStatusBackId, m_btnBack);
}

BOOL CConfirmWifiStatusDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  // The keyboard starts on Manual; a restore after minimizing returns to Retry.
  m_nFocusCtrlID = kWifiStatusRetryId;
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnManual.m_hWnd), TRUE);
  // The picture control and the bitmap are both optional here: if either is missing the page opens
  // without the image.
  if (HWND picture = ::GetDlgItem(m_hWnd, kWifiStatusPictureId))
    if (HBITMAP bitmap = theApp.LoadCachedBitmap(kWifiStatusBitmap, 220, 170))
      ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the focus
  // away from Manual.
  return FALSE;
}

void CConfirmWifiStatusDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kWifiStatusTitleId, u"IDS_STATIC_DLG_WIFI_STATUS", 709, language);
  SetLocalizedDlgItemText(m_hWnd, kWifiStatusHintId, u"IDS_STATIC_CONNFIRM_WIFI_STATUS_HINT", 682, language);
  SetLocalizedDlgItemText(m_hWnd, kWifiStatusRetryId, u"IDS_BTN_RETRY", 1036, language);
  SetLocalizedDlgItemText(m_hWnd, kWifiStatusManualId, u"IDS_BTN_MANUAL", 514, language);
  m_title.SetFontSize(23);
  m_hint.SetFontSize(14);
  m_btnRetry.SetTextFont(14, FALSE);
  m_btnRetry.SetColorScheme(1);
  m_btnManual.SetTextFont(14, FALSE);
  m_btnManual.SetColorScheme(0);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CConfirmWifiStatusDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnRetry.m_hWnd, 740, 480, 160, 40);
  Place(m_btnManual.m_hWnd, 120, 480, 160, 40);
  Place(m_hint.m_hWnd, 119, 205, 370, 250);
  if (HWND picture = ::GetDlgItem(m_hWnd, kWifiStatusPictureId)) Place(picture, 550, 220, 220, 320);
}

void CConfirmWifiStatusDlg::Leave(int next) {
  // The next page is stored and the position saved before OnOK ends the dialog.
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CConfirmWifiStatusDlg::OnClickedRetry() { Leave(PAGE_SEARCH_PRINTER); }

void CConfirmWifiStatusDlg::OnClickedManual() {
  // The method page's Back returns here.
  theApp.m_bReturnOnBack = TRUE;
  Leave(PAGE_SELECT_METHOD);
}

void CConfirmWifiStatusDlg::OnClickedBack() {
  // Going back abandons the wireless road, so the flow and the support tools request are reset
  // together; any other flow is left as it is.
  if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    theApp.m_bSupportToolsRequest = FALSE;
    theApp.m_flow = 0;
  }
  Leave(PAGE_SUPPORT_TOOLS);
}

BOOL CConfirmWifiStatusDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    // The click has not been dispatched yet, so this is the control that had the focus before it:
    // a click on Retry while Manual has the focus remembers Manual.
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CConfirmWifiStatusDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kWifiStatusRetryId: OnClickedRetry(); *result = 0; return TRUE;
      case kWifiStatusManualId: OnClickedManual(); *result = 0; return TRUE;
      case kWifiStatusBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
