#include "selectwirelessconnectiondlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"

CSelectWirelessConnectionDlg::CSelectWirelessConnectionDlg() : CWizardPage(kSelectWirelessTemplate) {}

void CSelectWirelessConnectionDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSelectWirelessAppId, m_app);
  DDX_Control(dx, kSelectWirelessTitleId, m_title);
  DDX_Control(dx, kSelectWirelessUsbId, m_btnUsb);
  DDX_Control(dx, kSelectWirelessWpsId, m_btnWps);
  DDX_Control(dx, kSelectWirelessBackId, m_btnBack);
}

BOOL CSelectWirelessConnectionDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  LayoutControls();
  InitControls();
  UpdateData(FALSE);
  return TRUE;
}

void CSelectWirelessConnectionDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kSelectWirelessTitleId, u"IDS_STATIC_SELECT_WIRELESS_CONNECTION", 1503, language);
  struct Choice {
    CImageButtonEx& button;
    const char16_t* name;
    UINT id;
    UINT normal, selected, focus, hover;
  } choices[] = {{m_btnUsb, u"IDS_BTN_WITH_A_USB_CABLE", 1504, 323, 325, 324, 324},
                 {m_btnWps, u"IDS_BTN_USING_WPS", 1505, 1507, 1509, 1508, 1508}};
  for (Choice& c : choices) {
    const CString caption(GetLocalizedString(c.name, c.id, language).c_str());
    ::SetWindowTextW(c.button.m_hWnd, caption);
    // The caption in a 22-pixel band above the bottom margin.
    c.button.AddText(caption, 2, 22, 0, DT_CENTER, DT_SINGLELINE | DT_BOTTOM, 16, 22, 0);
    c.button.SetBitmaps(c.normal, c.selected, c.focus, c.hover, 0);
  }
  // The application name has no text of its own: its white box would cover the band.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CSelectWirelessConnectionDlg::LayoutControls() {
  ::MoveWindow(m_app.m_hWnd, 118, 67, 200, 80, TRUE);
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_btnBack.m_hWnd, 55, 147, 47, 47, TRUE);
  ::MoveWindow(m_btnUsb.m_hWnd, 119, 219, 240, 220, TRUE);
  ::MoveWindow(m_btnWps.m_hWnd, 399, 219, 240, 220, TRUE);
}

void CSelectWirelessConnectionDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CSelectWirelessConnectionDlg::OnClickedWithUSBCable() {
  theApp.DoWaitCursor(1);
  theApp.m_bConnectionSetUp = TRUE;
  Leave(PAGE_CONNECT);
}

void CSelectWirelessConnectionDlg::OnClickedUsingWPS() {
  theApp.DoWaitCursor(1);
  theApp.m_bConnectionSetUp = FALSE;
  Leave(PAGE_CONNECT_VIA_WPS);
}

void CSelectWirelessConnectionDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  Leave(PAGE_SOFTWARE_INSTALL);
}

BOOL CSelectWirelessConnectionDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
  }
  // No exit question on Escape here.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CSelectWirelessConnectionDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kSelectWirelessUsbId: OnClickedWithUSBCable(); *result = 0; return TRUE;
      case kSelectWirelessWpsId: OnClickedUsingWPS(); *result = 0; return TRUE;
      case kSelectWirelessBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
