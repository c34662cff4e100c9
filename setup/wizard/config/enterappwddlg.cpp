/*
 * Takes the key for the chosen access point and decides which page follows. On each show,
 * ApplySecurityTexts fits the title, label, guide and length limit to the access point's security
 * code. Next reads the edit box into m_strPassword, checks it against that code and stores it in
 * theApp.m_apSettings. The plug-in's answer to one question then picks the wireless check page or
 * the default IP page.
 */
#include "enterappwddlg.h"

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/requestxml.h"
#include "config/wirelesskeycheck.h"
#include "uxskin.h"

namespace {

constexpr char16_t kBlackCircle = 0x25CF;


// Overwrites a key copy before its memory is given back.
void Wipe(std::u16string& s) {
  // Writing through a volatile pointer keeps the compiler from dropping stores to a string that is
  // about to be discarded. The loop has to run before clear(), which sets the size to zero.
  volatile char16_t* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = u'\0';
  s.clear();
}

// Read anew on each call, so it follows the current selection. Code 2 selects the WEP texts and
// check, 3 and 4 the passphrase ones; other codes have no check on this page.
DWORD ChosenSecurity() { return theApp.m_selectedAccessPoint.dwSecurity; }

}  // namespace

CEnterAPPwdDlg::CEnterAPPwdDlg() : CWizardPage(kEnterAPPwdTemplate) {}

CEnterAPPwdDlg::~CEnterAPPwdDlg() { Wipe(m_strPassword); }

void CEnterAPPwdDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kEnterAPPwdTitleId, m_title);
  DDX_Control(dx, kEnterAPPwdSsidLabelId, m_ssidLabel);
  DDX_Control(dx, kEnterAPPwdSsidId, m_ssid);
  DDX_Control(dx, kEnterAPPwdKeyLabelId, m_keyLabel);
  DDX_Control(dx, kEnterAPPwdEditId, m_edit);
  DDX_Control(dx, kEnterAPPwdShowId, m_showPassword);
  DDX_Control(dx, kEnterAPPwdGuideId, m_guide);
  DDX_Control(dx, kEnterAPPwdNextId, m_btnNext);
  DDX_Control(dx, kEnterAPPwdBackId, m_btnBack);
}

BOOL CEnterAPPwdDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kEnterAPPwdNextId;
  return TRUE;
}

void CEnterAPPwdDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdShowId, u"IDS_CHECKBOX_SHOW_PASSWORD", 536, language);
  SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdSsidLabelId, u"IDS_STATIC_LABEL_SSID", 727, language);
  SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdNextId, u"IDS_BTN_NEXT", 517, language);
  const CString ssid(theApp.m_selectedAccessPoint.szSSID);
  ::SetWindowTextW(m_ssid.m_hWnd, ssid.GetString());
  m_ssid.SetText(ssid);
  m_title.SetFontSize(23);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  // A masking character that is already set is kept. OnClickedShowPassword needs the value again
  // to hide the key after it was shown.
  if (!m_chPasswordChar) m_chPasswordChar = kBlackCircle;
  ::SendMessageW(m_showPassword.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
  m_showPassword.SetFontHeight(19);
  m_edit.SendMessage(EM_SETPASSWORDCHAR, m_chPasswordChar, 0);
  LOGFONTW font{};
  UXStyle::GetDefaultLogFont(&font);
  m_edit.SetFontFace(CString(font.lfFaceName), FALSE);
  // The low word is the left margin and the high word the right one: 0 and 24 pixels.
  m_edit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 24));
  m_edit.EnableInnerButton();
}

void CEnterAPPwdDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_ssidLabel.m_hWnd, 120, 245, 270, 25);
  Place(m_ssid.m_hWnd, 400, 245, 310, 25);
  Place(m_keyLabel.m_hWnd, 120, 325, 270, 25);
  Place(m_edit.m_hWnd, 400, 320, 310, 26);
  Place(m_showPassword.m_hWnd, 400, 355, 310, 25);
  Place(m_guide.m_hWnd, 400, 405, 570, 70);
}

// With a code other than 2, 3 or 4, the controls keep the texts and the limit they had.
void CEnterAPPwdDlg::ApplySecurityTexts() {
  const LANGID language = GetPageLanguage();
  const DWORD security = ChosenSecurity();
  if (security == 2) {
    SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdTitleId, u"IDS_STATIC_DLG_TLT_ENTER_WEP", 694, language);
    SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdKeyLabelId, u"IDS_STATIC_LABEL_WEPKEY", 728, language);
    SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdGuideId, u"IDS_STATIC_GUIDE_WEPKEY", 715, language);
    m_edit.SendMessage(EM_LIMITTEXT, 26, 0);
  } else if (security == 3 || security == 4) {
    SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdTitleId, u"IDS_STATIC_DLG_TLT_ENTER_PASSPHRASE", 693, language);
    SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdKeyLabelId, u"IDS_STATIC_LABEL_PASSPHRASE", 726, language);
    SetLocalizedDlgItemText(m_hWnd, kEnterAPPwdGuideId, u"IDS_STATIC_GUIDE_PASSPHRASE", 714, language);
    m_edit.SendMessage(EM_LIMITTEXT, 64, 0);
  }
}

// The length leaves out the terminating null, so the buffer is one longer: a key of 8 characters
// needs 9 places. Assigning from c_str() stops at the null and drops the extra place again.
void CEnterAPPwdDlg::ReadPassword() {
  const int length = ::GetWindowTextLengthW(m_edit.m_hWnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_edit.m_hWnd, text.data(), length + 1);
  // Wiped first, because assign may release the old buffer with the earlier key still in it.
  Wipe(m_strPassword);
  m_strPassword.assign(text.c_str());
  Wipe(text);
}

void CEnterAPPwdDlg::FocusControl(int id) {
  // Going through the dialog instead of calling SetFocus keeps its default button in step with the
  // focus. TRUE says that wParam is a window handle.
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

void CEnterAPPwdDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

// Checks m_strPassword, not the edit box, so ReadPassword must have run before. On a bad key it
// shows the message over the masked page, puts the focus back in the edit box and returns FALSE;
// security codes without a key pass unchecked.
BOOL CEnterAPPwdDlg::ValidatePassword() {
  const DWORD security = ChosenSecurity();
  const char16_t* error = nullptr;
  UINT errorId = 0;
  if (security == 2 && !IsValidWEPKey(m_strPassword)) {
    error = u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY", errorId = 411;
  } else if ((security == 3 || security == 4) && !IsValidPassphrase(m_strPassword)) {
    error = u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE", errorId = 410;
  }
  if (!error) return TRUE;
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, error, errorId, u"IDS_ERR_TITLE", 574, 0x28, 0, 40);
  ShowMask(FALSE);
  FocusControl(kEnterAPPwdEditId);
  return FALSE;
}

void CEnterAPPwdDlg::OnClickedShowPassword() {
  const bool shown = ::SendMessageW(m_showPassword.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  // A password character of 0 makes the edit control show the typed text.
  m_edit.SendMessage(EM_SETPASSWORDCHAR, shown ? 0 : m_chPasswordChar, 0);
  ::InvalidateRect(m_edit.m_hWnd, nullptr, TRUE);
}

void CEnterAPPwdDlg::OnClickedNext() {
  ReadPassword();
  theApp.m_bBackPressed = FALSE;
  // A rejected key leaves the page open and theApp.m_apSettings as it was.
  if (!ValidatePassword()) return;
  theApp.DoWaitCursor(1);
  CWirelessCheckInfo& settings = theApp.m_apSettings;
  settings.strSSID = theApp.m_selectedAccessPoint.szSSID;
  // Exactly one key is kept; the other is emptied.
  Wipe(settings.strWEPKey);
  Wipe(settings.strPassphrase);
  // With code 3, for example, nEncryption becomes 3, strPassphrase takes the key and strWEPKey
  // stays empty. Codes outside 2 to 4 are stored as encryption 1 with both keys empty.
  switch (const DWORD security = ChosenSecurity()) {
    case 2:
      settings.nEncryption = 2;
      settings.strWEPKey = m_strPassword;
      break;
    case 3:
    case 4:
      settings.nEncryption = static_cast<int>(security);
      settings.strPassphrase = m_strPassword;
      break;
    default: settings.nEncryption = 1; break;
  }
  IS_REQUEST question{};
  question.dwKind = 4;
  std::u16string xml;
  BuildIsRequestXml(xml, question);
  // A missing plug-in client counts as a no. Only then are the two mode lists fetched, ahead of
  // the default IP page.
  if (theApp.m_pPluginClient && theApp.m_pPluginClient->Is(xml.c_str())) return Leave(PAGE_CHECK_WIRELESS);
  FetchListOnce(theApp.m_ipModeList, u"IP Mode List", ParseIPModeListXml);
  FetchListOnce(theApp.m_ipv4ModeList, u"IPv4 Mode List", ParseIPv4ModeListXml);
  Leave(PAGE_DEFAULT_IP_SET);
}

void CEnterAPPwdDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  Leave(PAGE_SELECT_AP);
}

BOOL CEnterAPPwdDlg::PreTranslateMessage(MSG* msg) {
  const bool press = msg->message == WM_LBUTTONDOWN;
  if (press) {
    HWND focus = ::GetFocus();
    // Noted before the base passes the click on, so the id is that of the control that had the
    // focus before the press. Focus outside this page is ignored.
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  if (press || msg->message == WM_KEYDOWN) InvalidateStaticChildren();
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE && ::GetFocus()) {
    ::InvalidateRect(m_showPassword.m_hWnd, nullptr, TRUE);
    ::InvalidateRect(m_edit.m_hWnd, nullptr, TRUE);
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CEnterAPPwdDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kEnterAPPwdShowId: OnClickedShowPassword(); *result = 0; return TRUE;
      case kEnterAPPwdBackId: OnClickedBack(); *result = 0; return TRUE;
      case kEnterAPPwdNextId: OnClickedNext(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) {
      // Done on each show and not in OnInitDialog, since the selected access point may have
      // changed in between. The base call comes first, so the focus set here is the one that
      // remains.
      ApplySecurityTexts();
      FocusControl(kEnterAPPwdEditId);
    }
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
