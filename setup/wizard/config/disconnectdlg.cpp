/*
 * Supplies the controls, texts and positions of the page that waits for printers to be unplugged,
 * while CConnectTemplateDlg runs the wait, acts on its result and handles Back.
 */
#include "disconnectdlg.h"

#include "app/localize.h"

// TRUE reaches the wait as waitForRemoval. The picture id lets the base free the template's bitmap
// on WM_DESTROY, a step it skips while the id is 0.
CDisconnectDlg::CDisconnectDlg() : CConnectTemplateDlg(kDisconnectTemplate, TRUE) { m_nPictureId = kDisconnectPictureId; }

void CDisconnectDlg::DoDataExchange(CDataExchange* dx) {
  CConnectTemplateDlg::DoDataExchange(dx);
  DDX_Control(dx, kDisconnectTitleId, m_title);
  DDX_Control(dx, kDisconnectHintId, m_hint);
  DDX_Control(dx, kUsbConnectBackId, m_btnBack);
}

BOOL CDisconnectDlg::OnInitDialog() {
  CConnectTemplateDlg::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

void CDisconnectDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kDisconnectTitleId, u"IDS_STATIC_DLG_TLT_DISCONNECT_USB", 692, language);
  SetLocalizedDlgItemText(m_hWnd, kDisconnectHintId, u"IDS_STATIC_DISCONNECT_USB_HINT", 683, language);
  m_title.SetFontSize(23);
  m_hint.SetFontSize(14);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CDisconnectDlg::LayoutControls() {
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_hint.m_hWnd, 119, 204, 420, 60, TRUE);
  // No member is bound to the picture, so it is looked up by id.
  if (HWND picture = ::GetDlgItem(m_hWnd, kDisconnectPictureId)) ::MoveWindow(picture, 322, 250, 360, 248, TRUE);
  ::MoveWindow(m_btnBack.m_hWnd, 55, 147, 47, 47, TRUE);
}
