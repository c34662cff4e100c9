/*
 * Supplies the USB page's template, texts and layout on top of CConnectTemplateDlg, which does the
 * rest of the work. The base initialization comes first in OnInitDialog, since the later steps use
 * the controls' window handles.
 */
#include "connectdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"

CConnectDlg::CConnectDlg() : CConnectTemplateDlg(kUsbConnectTemplate, FALSE) { m_nPictureId = kUsbConnectPictureId; }

void CConnectDlg::DoDataExchange(CDataExchange* dx) {
  CConnectTemplateDlg::DoDataExchange(dx);
  DDX_Control(dx, kUsbConnectTitleId, m_title);
  DDX_Control(dx, kUsbConnectHintId, m_hint);
  DDX_Control(dx, kUsbConnectBackId, m_btnBack);
}

BOOL CConnectDlg::OnInitDialog() {
  CConnectTemplateDlg::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

// Off the configuration roads Back is disabled as well as hidden, because a hidden button that
// stays enabled can still be reached by its keyboard mnemonic.
void CConnectDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kUsbConnectTitleId, u"IDS_STATIC_DLG_TLT_CONNECT_USB", 688, language);
  SetLocalizedDlgItemText(m_hWnd, kUsbConnectHintId, u"IDS_STATIC_USB_HINT_TITLE", 745, language);
  m_title.SetFontSize(23);
  m_hint.SetFontSize(14);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  // Back leads only on the configuration roads.
  const BOOL back = theApp.m_flow == FLOW_CHANGE_IP || theApp.m_flow == FLOW_CHANGE_FAX ||
                    theApp.m_flow == FLOW_CHANGE_WIRELESS;
  ::ShowWindow(m_btnBack.m_hWnd, back ? SW_SHOW : SW_HIDE);
  ::EnableWindow(m_btnBack.m_hWnd, back);
  UpdateData(FALSE);
}

void CConnectDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_hint.m_hWnd, 120, 205, 630, 60, TRUE);
  // The picture has no member of its own, so it is found by id, and skipped if the template lacks
  // it.
  if (HWND picture = ::GetDlgItem(m_hWnd, kUsbConnectPictureId)) ::MoveWindow(picture, 320, 270, 360, 248, TRUE);
  ::MoveWindow(m_btnBack.m_hWnd, 55, 147, 47, 47, TRUE);
}
