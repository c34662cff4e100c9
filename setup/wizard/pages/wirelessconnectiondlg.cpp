#include "wirelessconnectiondlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"

CWirelessConnectionDlg::CWirelessConnectionDlg() : CWizardPage(kWirelessConnectionTemplate) {}

void CWirelessConnectionDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kWirelessTitleId, m_title);
  DDX_Control(dx, kWirelessMessageId, m_message);
  DDX_Control(dx, kWirelessManualId, m_btnManual);
  DDX_Control(dx, kWirelessNextId, m_btnNext);
  DDX_Control(dx, kWirelessBackId, m_btnBack);
}

BOOL CWirelessConnectionDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

std::u16string CWirelessConnectionDlg::Message(LANGID language) {
  auto text = [language](const char16_t* name, UINT id) { return GetLocalizedString(name, id, language); };
  return text(u"IDS_STATIC_WL_MSG1", 751) + u"\r\n" + text(u"IDS_STATIC_WL_MSG2", 752) + u"\n\n\n\n" +
         text(u"IDS_STATIC_WL_MSG3", 753) + u"\n\n\n\n" + text(u"IDS_STATIC_WL_MSG4", 754) + u"\r\n" +
         text(u"IDS_STATIC_WL_MSG5", 755);
}

void CWirelessConnectionDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kWirelessTitleId, u"IDS_STATIC_DLG_TLT_WIRELESS", 706, language);
  ::SetDlgItemTextW(m_hWnd, kWirelessMessageId, Message(language).c_str());
  SetLocalizedDlgItemText(m_hWnd, kWirelessManualId, u"IDS_BTN_MANUAL", 514, language);
  SetLocalizedDlgItemText(m_hWnd, kWirelessNextId, u"IDS_BTN_NEXT", 517, language);
  m_title.SetFontSize(23);
  m_message.SetFontSize(13);
  m_btnManual.SetTextFont(14, FALSE);
  m_btnManual.SetColorScheme(0);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CWirelessConnectionDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_btnBack.m_hWnd, 55, 147, 47, 47, TRUE);
  ::MoveWindow(m_btnManual.m_hWnd, 120, 480, 160, 40, TRUE);
  ::MoveWindow(m_btnNext.m_hWnd, 740, 480, 160, 40, TRUE);
  // English lines break before the Next button; other languages use the full width.
  ::MoveWindow(m_message.m_hWnd, 119, 243, GetPageLanguage() == 1033 ? 690 : 800, 237, TRUE);
}

void CWirelessConnectionDlg::Leave(int next) {
  theApp.DoWaitCursor(1);
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CWirelessConnectionDlg::OnClickedNext() { Leave(PAGE_PRINTER_DISCOVERY); }
void CWirelessConnectionDlg::OnClickedManual() { Leave(PAGE_CONNECT); }
void CWirelessConnectionDlg::OnClickedBack() { Leave(PAGE_CONNECT_VIA_WPS); }

BOOL CWirelessConnectionDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CWirelessConnectionDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kWirelessNextId: OnClickedNext(); *result = 0; return TRUE;
      case kWirelessManualId: OnClickedManual(); *result = 0; return TRUE;
      case kWirelessBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam)
      if (HWND next = ::GetDlgItem(m_hWnd, kWirelessNextId))
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
