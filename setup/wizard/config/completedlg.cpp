#include "completedlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "config/inifile.h"

CCompleteDlg::CCompleteDlg() : CWizardPage(kCompleteTemplate) {}

void CCompleteDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kCompleteTitleId, m_title);
  DDX_Control(dx, kCompleteFinishId, m_btnFinish);
  DDX_Control(dx, kCompleteAnotherId, m_btnAnother);
  DDX_Control(dx, kCompleteTextId, m_text);
}

BOOL CCompleteDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kCompleteFinishId;
  ::SetFocus(m_btnFinish.m_hWnd);
  return TRUE;
}

void CCompleteDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kCompleteTitleId, u"IDS_STATIC_DLG_TLT_COMPLETE", 685, language);
  SetLocalizedDlgItemText(m_hWnd, kCompletePrintId, u"IDS_BTN_NAME_PRINT", 515, language);
  SetLocalizedDlgItemText(m_hWnd, kCompleteAnotherId, u"IDS_BTN_NAME_REPEAT", 516, language);
  SetLocalizedDlgItemText(m_hWnd, kCompleteFinishId, u"IDS_BTN_FINISH", 511, language);
  m_title.SetFontSize(23);
  m_text.SetFontSize(14);
  m_btnAnother.SetColorScheme(0);
  m_btnAnother.SetTextFont(14, FALSE);
  m_btnFinish.SetColorScheme(1);
  m_btnFinish.SetTextFont(14, FALSE);
}

void CCompleteDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_btnFinish.m_hWnd, 740, 480, 160, 40, TRUE);
  ::MoveWindow(m_btnAnother.m_hWnd, 120, 480, 230, 40, TRUE);
  ::MoveWindow(m_text.m_hWnd, 120, 245, 780, 200, TRUE);
}

std::u16string CCompleteDlg::ClosingText(int method) const {
  const LANGID language = GetPageLanguage();
  const std::u16string m = GetLocalizedString(u"IDS_FINISH_DLG_MSG", 591, language);
  const std::u16string n = GetLocalizedString(u"IDS_FINISH_DLG_NET_FINISH_MSG", 592, language);
  const std::u16string p = GetLocalizedString(u"IDS_FINISH_DLG_PRINT_REPORT_MSG", 593, language);
  const std::u16string c = GetLocalizedString(u"IDS_FINISH_DLG_CLICK_NEXT_MSG", 590, language);
  const std::u16string u = GetLocalizedString(u"IDS_FINISH_DLG_USB_FINISH_MSG", 594, language);
  // The printer that prints its settings report by itself is not asked to.
  const CModelSetting* first =
      gINIFile && !gINIFile->m_mapModels.empty() ? &gINIFile->m_mapModels.begin()->second : nullptr;
  const std::u16string r = first && first->m_bDeviceAutoReportAfterIPSetting
                               ? GetLocalizedString(u"IDS_FINISH_DLG_CONFIRM_AUTOPRINTED_REPORT_MSG", 1864, language)
                               : p;
  const std::u16string b = u"\r\n\r\n\r\n";
  switch (method) {
    case 0: return m;
    case CONNECT_FAX_USB: return m + b + r + b + u;
    case CONNECT_IP_USB: return m + b + p + u"\r\n" + c + b + u;
    case CONNECT_WIRELESS_USB: return m;
    case CONNECT_FAX_NETWORK: return m + b + r;
    case CONNECT_IP_NETWORK: return m + b + n + b + p + u"\r\n" + c;
    default: return m + b + r + b + c;
  }
}

void CCompleteDlg::OnShow() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kCompletePrintId), FALSE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kCompletePrintId), SW_HIDE);
  const int method = theApp.m_nConnectMethod;
  const BOOL another =
      method == CONNECT_WIRELESS_USB || method == CONNECT_FAX_NETWORK || method == CONNECT_IP_NETWORK;
  ::EnableWindow(m_btnAnother.m_hWnd, another);
  ::ShowWindow(m_btnAnother.m_hWnd, another ? SW_SHOW : SW_HIDE);
  ::SetDlgItemTextW(m_hWnd, kCompleteTextId, ClosingText(method).c_str());
  ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnFinish.m_hWnd), TRUE);
}

void CCompleteDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

void CCompleteDlg::OnClickedFinish() {
  theApp.DoWaitCursor(1);
  theApp.m_bSupportToolsRequest = FALSE;
  theApp.m_flow = 0;
  Leave(PAGE_SUPPORT_TOOLS);
}

void CCompleteDlg::OnClickedConfigureAnother() {
  theApp.DoWaitCursor(1);
  // The road stays: the next printer is configured the same way.
  theApp.m_nSettingEntry = 3;
  Leave(PAGE_SELECT_PRINTER);
}

BOOL CCompleteDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) OnShow();
    return handled;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kCompleteFinishId: OnClickedFinish(); *result = 0; return TRUE;
      case kCompleteAnotherId: OnClickedConfigureAnother(); *result = 0; return TRUE;
      // The print button stays hidden and does nothing.
      case kCompletePrintId: *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
