/*
 * Adds the network name to the security page: it sets up the name field, refills it when the page
 * is shown and checks it before the security and the key. The base class drives the order, calling
 * FillFromState on showing and ValidateInput on Next, and reads the name itself by its control id
 * when it stores the settings.
 */
#include "wirelesssettingdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "uxmessagebox.h"

void CWirelessSettingDlg::DoDataExchange(CDataExchange* dx) {
  CWLSettingTemplateDlg::DoDataExchange(dx);
  DDX_Control(dx, kWLSsidHelpId, m_btnSsidHelp);
  DDX_Control(dx, kWLSsidId, m_editSsid);
}

BOOL CWirelessSettingDlg::OnInitDialog() {
  CWLSettingTemplateDlg::OnInitDialog();
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kWLSsidHelpId, u"IDS_BTN_WHAT", 523, language);
  m_tipSsid.Create(this, TRUE);
  m_tipSsid.EnableParentNotify(TRUE);
  // The limit holds for typed and pasted text, not for text set by the program, so ValidateInput
  // checks the length again.
  m_editSsid.SendMessage(EM_LIMITTEXT, 32, 0);
  m_editSsid.EnableInnerButton();
  ::MoveWindow(m_editSsid.m_hWnd, 400, 212, 310, 26, TRUE);
  ::MoveWindow(m_btnSsidHelp.m_hWnd, 720, 212, 26, 26, TRUE);
  m_btnSsidHelp.SetBitmaps(2039, 0, 0, 0, 0);
  SetToolTipTitledText(m_tipSsid, &m_btnSsidHelp, u"IDS_MSG_SSID_GUIDE", 646, u"IDS_TITLE_TOOLTIP_MSG", 799, language,
                       323, u"");
  return TRUE;
}

void CWirelessSettingDlg::ReadSsid() {
  const int length = ::GetWindowTextLengthW(m_editSsid.m_hWnd);
  // One character more than the text for the closing null; the assign through c_str() then drops
  // it and any unused tail.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_editSsid.m_hWnd, text.data(), length + 1);
  m_strSSID.assign(text.c_str());
}

void CWirelessSettingDlg::FillFromState() {
  // The base part clears the security choice, so the stored input has to be restored after it, not
  // before.
  CWLSettingTemplateDlg::FillFromState();
  RestoreWirelessInput();
  if (theApp.m_nSettingEntry == 3) ::SetWindowTextW(m_editSsid.m_hWnd, theApp.m_apSettings.strSSID.c_str());
  UpdateNextButton();
}

// Next stays usable: an empty name is caught by the check.
void CWirelessSettingDlg::UpdateNextButton() {
  ReadSsid();
  if (!::IsWindowEnabled(m_btnNext.m_hWnd)) ::EnableWindow(m_btnNext.m_hWnd, TRUE);
  // An empty field gets the focus back, also when the user has just deleted its last character.
  if (m_strSSID.empty()) {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editSsid.m_hWnd), TRUE);
    return;
  }
  m_nSsidLength = static_cast<int>(m_strSSID.size());
}

BOOL CWirelessSettingDlg::ValidateInput() {
  ReadSsid();
  if (m_strSSID.empty() || m_strSSID.size() > 32) {
    UXStyle::CUXMessageBoxButtons captions;
    captions.m_strOK = GetLocalizedString(u"IDS_BTN_OK", 518, GetPageLanguage()).c_str();
    const std::u16string text = GetLocalizedString(u"MSG_ERR_INCORRECT_SSID", 404, GetPageLanguage());
    ShowMask(TRUE);
    UXStyle::UXMessageBox(CString(), CString(text.c_str()), captions, 0, this, 0, 18, 14, 40, 0);
    ShowMask(FALSE);
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editSsid.m_hWnd), TRUE);
    return FALSE;
  }
  // Both checks run, yet at most one message appears: without a chosen security the code is 0, and
  // ValidateKey lets that pass.
  const BOOL security = ValidateSecurity();
  const BOOL key = ValidateKey();
  return security && key;
}

BOOL CWirelessSettingDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kWLSsidId && HIWORD(wParam) == EN_CHANGE) {
    UpdateNextButton();
    *result = 0;
    return TRUE;
  }
  return CWLSettingTemplateDlg::OnWndMsg(message, wParam, lParam, result);
}
