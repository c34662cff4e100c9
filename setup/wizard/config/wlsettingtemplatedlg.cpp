/*
 * Collects network type, security, key index and key, and on Next stores them in
 * theApp.m_apSettings and picks the following page. The security code (0 not chosen, 1 open, 2
 * WEP, 3 and 4 WPA) drives the rest: a change of network type refills the security list, which in
 * turn updates the key fields and the index list. List positions differ from codes when WEP is not
 * offered, so the code converts between the two wherever it reads or sets the selection. Each
 * showing refills the page through FillFromState, and Next reads the key before it validates.
 */
#include "wlsettingtemplatedlg.h"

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

constexpr COLORREF kEnabledText = 0x0A0A0A, kDisabledText = 0xB6B6B6;
// Rows of the page; without WEP the key rows move up into the index row.
constexpr int kLabelX = 120, kFieldX = 400, kFieldW = 310, kHelpX = 720;
// With WEP the key stands at 409 below the index at 372; without it the index is hidden and the
// key takes 372.
constexpr int kIndexRowY = 372, kKeyRowY = 409;


void Wipe(std::u16string& s) {
  volatile char16_t* p = s.data();
  // The characters are overwritten while the size is still known; clear() alone would leave them
  // in the buffer.
  for (size_t i = 0; i < s.size(); ++i) p[i] = u'\0';
  s.clear();
}

// A titled tip in the page's own markup.
void AddTitledTip(UXStyle::CUXToolTip& tip, CWnd& tool, const std::u16string& markup, int width, int placement) {
  tip.GetRenderer().m_nMaxWidth = width;
  tip.GetRenderer().m_bFixedWidth = 1;
  if (tool.m_hWnd) tip.AddTool(&tool, markup, nullptr, tool.GetDlgCtrlID());
  tip.SetBorder(0x8C8C8C, 1, 1);
  tip.SetDefaultPlacement(placement);
}

int AddItem(CWnd& combo, const std::u16string& text, LPARAM data) {
  const LRESULT at = combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The value travels with the item, so it can be read back whatever the item's position. A failed
  // add returns its negative result and attaches nothing.
  if (at >= 0) combo.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  return static_cast<int>(at);
}

bool InWindow(HWND window, const MSG& msg) {
  RECT r;
  if (!window || !::GetWindowRect(window, &r)) return false;
  // The coordinates are signed: 0xFFFF must become -1, not 65535, for a point left of or above the
  // window that gets the message.
  POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
  ::ClientToScreen(msg.hwnd, &at);
  return at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
}

struct SecurityText {
  const char16_t* name;
  UINT id;
};
// Indexed by security code, 0 to 4, not by position in the combo box.
constexpr SecurityText kSecurityTexts[] = {{u"IDS_COMBO_SECURITY_CHOOSE_OPTION", 1694},
                                           {u"IDS_PROTOCOL_NOSECURITY", 1699},
                                           {u"IDS_PROTOCOL_WEP", 1698},
                                           {u"IDS_PROTOCOL_WPAPSKAES", 1697},
                                           {u"IDS_PROTOCOL_WPAPSKMIX", 1696}};

}  // namespace

CWLSettingTemplateDlg::CWLSettingTemplateDlg() : CWizardPage(kWLSettingTemplate) {}

CWLSettingTemplateDlg::~CWLSettingTemplateDlg() { Wipe(m_strKey); }

// The leading :: calls the free function; without it the method would call itself.
BOOL CWLSettingTemplateDlg::IsValidWEPKey(std::u16string_view key) { return ::IsValidWEPKey(key); }
BOOL CWLSettingTemplateDlg::IsValidPassphrase(std::u16string_view phrase) { return ::IsValidPassphrase(phrase); }

void CWLSettingTemplateDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kWLTitleId, m_title);
  DDX_Control(dx, kWLSsidLabelId, m_ssidLabel);
  DDX_Control(dx, kWLInfraId, m_radioInfra);
  DDX_Control(dx, kWLAdhocId, m_radioAdhoc);
  DDX_Control(dx, kWLSecurityLabelId, m_securityLabel);
  DDX_Control(dx, kWLSecurityId, m_comboSecurity);
  DDX_Control(dx, kWLKeyIndexLabelId, m_keyIndexLabel);
  DDX_Control(dx, kWLKeyIndexId, m_comboKeyIndex);
  DDX_Control(dx, kWLKeyLabelId, m_keyLabel);
  DDX_Control(dx, kWLKeyId, m_editKey);
  DDX_Control(dx, kWLShowId, m_checkShow);
  DDX_Control(dx, kWLTypeHelpId, m_btnTypeHelp);
  DDX_Control(dx, kWLSecurityHelpId, m_btnSecurityHelp);
  DDX_Control(dx, kWLBackId, m_btnBack);
  DDX_Control(dx, kWLNextId, m_btnNext);
}

BOOL CWLSettingTemplateDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_nKeyIndex = 0;
  m_nSecurity = 0;
  m_nFocusNext = 0;
  // A list of exactly three protocols means WEP is missing. This must be known before InitControls
  // and LayoutControls, which choose the help text and the key row by it.
  m_bWEPOffered = theApp.m_wirelessProtocolList.count == 3 ? FALSE : TRUE;
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kWLNextId;
  return TRUE;
}

void CWLSettingTemplateDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  const struct {
    int id;
    const char16_t* name;
    UINT text;
  } texts[] = {{kWLTitleId, u"IDS_STATIC_DLG_TLT_WL_SETTING", 707},
               {kWLSsidLabelId, u"IDS_STATIC_WL_SETTING_LABEL_SSID", 756},
               {kWLTypeGroupId, u"IDS_GROUP_NETWORK_TYPE", 598},
               {kWLInfraId, u"IDS_RADIO_TYPE_INFRA", 663},
               {kWLAdhocId, u"IDS_RADIO_TYPE_ADHOC", 662},
               {kWLSecurityGroupId, u"IDS_GROUP_SECURITY", 599},
               {kWLSecurityLabelId, u"IDS_STATIC_SECURITY", 734},
               {kWLKeyIndexLabelId, u"IDS_STATIC_KEYINDEX", 722},
               {kWLKeyLabelId, u"IDS_STATIC_LABEL_WEPKEY", 728},
               {kWLShowId, u"IDS_CHECKBOX_SHOW_PASSWORD", 536},
               {kWLTypeHelpId, u"IDS_BTN_WHAT", 523},
               {kWLSecurityHelpId, u"IDS_BTN_WHAT", 523},
               {kWLNextId, u"IDS_BTN_NEXT", 517}};
  for (const auto& t : texts) SetLocalizedDlgItemText(m_hWnd, t.id, t.name, t.text, language);
  m_title.SetFontSize(23);
  m_radioInfra.SetFontHeight(19);
  m_radioAdhoc.SetFontHeight(19);
  m_checkShow.SetFontHeight(19);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  ::SendMessageW(m_checkShow.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
  m_checkShow.SetColor(0, kDisabledText);
  m_editKey.SendMessage(EM_SETPASSWORDCHAR, m_chPasswordChar, 0);
  LOGFONTW font{};
  UXStyle::GetDefaultLogFont(&font);
  m_editKey.SetFontFace(CString(font.lfFaceName), FALSE);
  m_editKey.EnableInnerButton();
  m_btnTypeHelp.SetBitmaps(2039, 0, 0, 0, 0);
  m_btnSecurityHelp.SetBitmaps(2039, 0, 0, 0, 0);
  const auto text = [language](const char16_t* name, UINT id) { return GetLocalizedString(name, id, language); };
  const std::u16string title = text(u"IDS_TITLE_TOOLTIP_MSG", 799);
  m_tipType.Create(this, TRUE);
  m_tipSecurity.Create(this, TRUE);
  const std::u16string type = text(u"IDS_TYPE_GUIDE1", 800) + u"\r\n\r\n" + text(u"IDS_TYPE_GUIDE2", 801);
  AddTitledTip(m_tipType, m_btnTypeHelp,
               u"<left><h2>" + title + u"</h2><br><hr color=black></left><br>" + type + u"</span><br>", 400, 0);
  std::u16string security = text(u"IDS_SECURITY_GUIDE1", 668) + u"\r\n\r\n";
  // The WEP paragraph is left out when the page does not offer WEP.
  if (m_bWEPOffered) security += text(u"IDS_SECURITY_GUIDE2", 669) + u"\r\n\r\n";
  security += text(u"IDS_SECURITY_GUIDE3", 670);
  AddTitledTip(m_tipSecurity, m_btnSecurityHelp,
               u"<left><h2>" + title + u"</h2><br><hr color=black></left><br>" + security + u"</span>", 783, 2);
}

void CWLSettingTemplateDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_ssidLabel.m_hWnd, kLabelX, 215, 270, 25);
  Place(::GetDlgItem(m_hWnd, kWLTypeGroupId), kLabelX, 258, 270, 25);
  // "インフラストラクチャー" takes 171 pixels; Ad Hoc has room to spare.
  Place(m_radioInfra.m_hWnd, kFieldX, 258, 180, 25);
  Place(m_radioAdhoc.m_hWnd, kFieldX + 186, 258, 124, 25);
  Place(m_btnTypeHelp.m_hWnd, kHelpX, 256, 26, 26);
  Place(::GetDlgItem(m_hWnd, kWLSecurityGroupId), kLabelX, 298, 270, 25);
  Place(m_securityLabel.m_hWnd, kLabelX, 335, 270, 25);
  Place(m_comboSecurity.m_hWnd, kFieldX, 332, kFieldW, 26);
  Place(m_btnSecurityHelp.m_hWnd, kHelpX, 332, 26, 26);
  Place(m_keyIndexLabel.m_hWnd, kLabelX, kIndexRowY, 270, 25);
  Place(m_comboKeyIndex.m_hWnd, kFieldX, kIndexRowY - 3, kFieldW, 26);
  const int keyY = m_bWEPOffered ? kKeyRowY : kIndexRowY;
  Place(m_keyLabel.m_hWnd, kLabelX, keyY, 270, 25);
  Place(m_editKey.m_hWnd, kFieldX, keyY - 3, kFieldW, 26);
  Place(m_checkShow.m_hWnd, kFieldX, keyY + 28, kFieldW, 25);
}

BOOL CWLSettingTemplateDlg::AdhocChecked() const {
  return ::SendMessageW(m_radioAdhoc.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK does not clear the other radio of a pair, so both are set here.
void CWLSettingTemplateDlg::CheckNetworkType(BOOL adhoc) {
  ::SendMessageW(m_radioAdhoc.m_hWnd, BM_SETCHECK, adhoc ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageW(m_radioInfra.m_hWnd, BM_SETCHECK, adhoc ? BST_UNCHECKED : BST_CHECKED, 0);
}

int CWLSettingTemplateDlg::SecurityCode() const {
  const int at = static_cast<int>(::SendMessageW(m_comboSecurity.m_hWnd, CB_GETCURSEL, 0, 0));
  // No selection counts as code 0, the same as the prompt in the first place.
  if (at < 0) return 0;
  // Without WEP the list holds codes 0, 1, 3 and 4, so position 2 means code 3 and position 3
  // means code 4.
  return at > 1 && !m_bWEPOffered ? at + 1 : at;
}

int CWLSettingTemplateDlg::SelectedKeyIndex() const {
  const LRESULT at = ::SendMessageW(m_comboKeyIndex.m_hWnd, CB_GETCURSEL, 0, 0);
  if (at < 0) return -1;
  // Returns the item's value, not its position: in an ad hoc network position 0 holds key 1, since
  // "Auto" is missing there.
  return static_cast<int>(::SendMessageW(m_comboKeyIndex.m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void CWLSettingTemplateDlg::RefillSecurityList() {
  const LANGID language = GetPageLanguage();
  // Read before the list is emptied, as the code comes from the current selection.
  const int remembered = SecurityCode();
  m_comboSecurity.SendMessage(CB_RESETCONTENT, 0, 0);
  const BOOL infra = !AdhocChecked();
  for (int code = 0; code <= 4; ++code) {
    // An ad hoc network offers the prompt, no security and, if available, WEP; the WPA codes 3 and
    // 4 need infrastructure.
    if ((code == 2 && !m_bWEPOffered) || (code >= 3 && !infra)) continue;
    AddItem(m_comboSecurity, GetLocalizedString(kSecurityTexts[code].name, kSecurityTexts[code].id, language), code);
  }
  // A WPA choice has no place in an ad hoc network: it falls back to none.
  // The choice is kept by its code, which also holds when WEP is not offered.
  int code = remembered;
  if (!infra && code >= 3) code = 1;
  // The reverse of SecurityCode(): without WEP, code 4 stands at position 3.
  const int at = code > 2 && !m_bWEPOffered ? code - 1 : code;
  m_comboSecurity.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  // CB_SETCURSEL sends no change notification, so the key fields have to be updated by hand.
  UpdateKeyFields();
}

void CWLSettingTemplateDlg::RefillKeyIndexList(int value) {
  m_comboKeyIndex.SendMessage(CB_RESETCONTENT, 0, 0);
  if (!AdhocChecked())
    AddItem(m_comboKeyIndex, GetLocalizedString(u"IDS_WIRELESSSETTING_KEYINDEX_AUTO", 1695, GetPageLanguage()), 0);
  for (int i = 1; i <= 4; ++i) AddItem(m_comboKeyIndex, std::u16string(1, static_cast<char16_t>(u'0' + i)), i);
  const LRESULT n = m_comboKeyIndex.SendMessage(CB_GETCOUNT, 0, 0);
  // A value the list does not hold falls back to the first entry: 0 in an ad hoc network selects
  // key 1.
  WPARAM chosen = 0;
  for (LRESULT i = 0; i < n; ++i)
    if (m_comboKeyIndex.SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) chosen = static_cast<WPARAM>(i);
  m_comboKeyIndex.SendMessage(CB_SETCURSEL, chosen, 0);
}

void CWLSettingTemplateDlg::UpdateKeyFields() {
  const LANGID language = GetPageLanguage();
  const int code = SecurityCode();
  m_nSecurity = code;
  const bool wpa = code == 3 || code == 4, wep = code == 2;
  // Without WEP on offer the label speaks of a pass phrase even while no security is chosen; with
  // WEP on offer it speaks of the WEP key until a WPA choice is made.
  const bool phraseLabel = wpa || (!m_bWEPOffered && !wep);
  if (phraseLabel) SetLocalizedDlgItemText(m_hWnd, kWLKeyLabelId, u"IDS_STATIC_LABEL_PASSPHRASE", 726, language);
  else SetLocalizedDlgItemText(m_hWnd, kWLKeyLabelId, u"IDS_STATIC_LABEL_WEPKEY", 728, language);
  // 64 is the longest WPA entry and 26 the longest WEP key. The limit does not shorten text
  // already in the field; ValidateKey catches that.
  if (wpa || wep) m_editKey.SendMessage(EM_LIMITTEXT, wpa ? 64 : 26, 0);
  ::EnableWindow(m_editKey.m_hWnd, wpa || wep);
  ::EnableWindow(m_keyLabel.m_hWnd, wpa || wep);
  ::EnableWindow(m_checkShow.m_hWnd, wpa || wep);
  m_checkShow.SetColor(0, wpa || wep ? kEnabledText : kDisabledText);
  ::ShowWindow(m_editKey.m_hWnd, SW_SHOW);
  ::ShowWindow(m_checkShow.m_hWnd, SW_SHOW);
  ::EnableWindow(m_keyIndexLabel.m_hWnd, wep);
  ::EnableWindow(m_comboKeyIndex.m_hWnd, wep);
  ::ShowWindow(m_keyIndexLabel.m_hWnd, m_bWEPOffered ? SW_SHOW : SW_HIDE);
  ::ShowWindow(m_comboKeyIndex.m_hWnd, m_bWEPOffered ? SW_SHOW : SW_HIDE);
  // The selection is read before the refill below discards it. An empty list gives -1, and the
  // remembered index is used instead.
  int value = SelectedKeyIndex();
  if (value < 0) value = m_nKeyIndex;
  // Outside WEP the index goes back to 0, "Auto". The ad hoc rule must come second, because that
  // list has no 0: index 3 becomes 0 when infrastructure changes to WPA, but 1 when ad hoc changes
  // to no security.
  if (!wep) value = 0;
  if (AdhocChecked() && value == 0) value = 1;
  RefillKeyIndexList(value);
  m_nKeyIndex = value;
  RepaintTexts();
}

void CWLSettingTemplateDlg::RepaintTexts() {
  InvalidateStaticChildren();
  ::InvalidateRect(m_editKey.m_hWnd, nullptr, TRUE);
}

void CWLSettingTemplateDlg::FillFromState() {
  CheckNetworkType(theApp.m_apSettings.nNetworkType != 0);
  RefillSecurityList();
  // RefillSecurityList keeps the earlier choice, so it is put back to the prompt here.
  // UpdateKeyFields has to run again afterwards to disable the key fields to match.
  m_comboSecurity.SendMessage(CB_SETCURSEL, 0, 0);
  RefillKeyIndexList(m_nKeyIndex);
  UpdateKeyFields();
  ::SetWindowTextW(m_editKey.m_hWnd, m_strKey.c_str());
}

void CWLSettingTemplateDlg::RestoreWirelessInput() {
  // Stored settings are put back for entry 3 alone; other entries keep the blank choice
  // FillFromState made.
  if (theApp.m_nSettingEntry != 3) return;
  const CWirelessCheckInfo& stored = theApp.m_apSettings;
  const BOOL adhoc = stored.nNetworkType != 0;
  CheckNetworkType(adhoc);
  // The list depends on the network type, so the type is set first and the stored security
  // selected last.
  RefillSecurityList();
  if (!adhoc && SelectedKeyIndex() == 1) m_comboKeyIndex.SendMessage(CB_SETCURSEL, 0, 0);
  const int code = stored.nEncryption;
  const int at = code > 2 && !m_bWEPOffered ? code - 1 : code;
  // A position outside the list is refused: a stored WPA code with an ad hoc network finds no such
  // entry, and the prompt is selected instead.
  if (::SendMessageW(m_comboSecurity.m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(at), 0) < 0)
    m_comboSecurity.SendMessage(CB_SETCURSEL, 0, 0);
  UpdateKeyFields();
  // Comes after UpdateKeyFields, which may have reset the index. The remembered index is then read
  // back from the list, because a stored 0 turns into 1 in an ad hoc network.
  RefillKeyIndexList(stored.nKeyIndex);
  m_nKeyIndex = SelectedKeyIndex();
  const std::u16string& key = code == 2 ? stored.strWEPKey : stored.strPassphrase;
  ::SetWindowTextW(m_editKey.m_hWnd, code >= 2 && code <= 4 ? key.c_str() : u"");
}

void CWLSettingTemplateDlg::ReadKey() {
  const int length = ::GetWindowTextLengthW(m_editKey.m_hWnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_editKey.m_hWnd, text.data(), length + 1);
  // The old key is wiped before the assignment, which might otherwise move to a new buffer and
  // leave the old characters behind. The local copy is wiped for the same reason.
  Wipe(m_strKey);
  m_strKey.assign(text.c_str());
  Wipe(text);
}

void CWLSettingTemplateDlg::FocusControl(int id) {
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

void CWLSettingTemplateDlg::ShowError(const char16_t* name, UINT id, int focus) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"IDS_ERR_TITLE", 574, 0, 0, 40);
  ShowMask(FALSE);
  // The focus moves after the message box has closed, to the field the user has to correct.
  FocusControl(focus);
}

void CWLSettingTemplateDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

BOOL CWLSettingTemplateDlg::ValidateSecurity() {
  // Position 0 is the prompt and a negative result means no selection; neither is a choice.
  if (::SendMessageW(m_comboSecurity.m_hWnd, CB_GETCURSEL, 0, 0) > 0) return TRUE;
  ShowError(u"MSG_ERR_SELECT_PROTOTOL", 409, kWLSecurityId);
  return FALSE;
}

BOOL CWLSettingTemplateDlg::ValidateKey() {
  // Works on m_strKey, so ReadKey must have run before. Codes 0 and 1 need no key and pass.
  const int code = SecurityCode();
  if (code == 2 && !IsValidWEPKey(m_strKey)) {
    ShowError(u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY", 411, kWLKeyId);
    return FALSE;
  }
  if ((code == 3 || code == 4) && !IsValidPassphrase(m_strKey)) {
    ShowError(u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE", 410, kWLKeyId);
    return FALSE;
  }
  return TRUE;
}

BOOL CWLSettingTemplateDlg::ValidateInput() {
  const BOOL security = ValidateSecurity();
  const BOOL key = ValidateKey();
  return security && key;
}

void CWLSettingTemplateDlg::OnClickedShowPassword() {
  const bool shown = ::SendMessageW(m_checkShow.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  // A password character of 0 shows the key as typed; the page's own character hides it again.
  m_editKey.SendMessage(EM_SETPASSWORDCHAR, shown ? 0 : m_chPasswordChar, 0);
  ::InvalidateRect(m_editKey.m_hWnd, nullptr, TRUE);
}

void CWLSettingTemplateDlg::OnClickedNext() {
  // Takes the key from the field first, since the checks below look at m_strKey and not at the
  // control.
  ReadKey();
  if (!ValidateInput()) return;
  theApp.DoWaitCursor(1);
  CWirelessCheckInfo& settings = theApp.m_apSettings;
  settings.nTag = 4;
  // The name field belongs to the derived page, so it is reached by id here. Without such a
  // control the length is 0 and the name is stored empty.
  const int length = ::GetWindowTextLengthW(::GetDlgItem(m_hWnd, kWLSsidId));
  std::u16string ssid(static_cast<size_t>(length) + 1, u'\0');
  ::GetDlgItemTextW(m_hWnd, kWLSsidId, ssid.data(), length + 1);
  settings.strSSID.assign(ssid.c_str());
  const BOOL adhoc = AdhocChecked();
  settings.nNetworkType = adhoc ? 1 : 0;
  // Both keys are wiped before one is stored, so a change from WEP to WPA does not leave the old
  // WEP key in the settings.
  Wipe(settings.strWEPKey);
  Wipe(settings.strPassphrase);
  const int code = SecurityCode();
  // Any code outside 2 to 4 is stored as 1, an open network.
  settings.nEncryption = code >= 2 && code <= 4 ? code : 1;
  if (code == 2) settings.strWEPKey = m_strKey;
  else if (code == 3 || code == 4) settings.strPassphrase = m_strKey;
  const int index = SelectedKeyIndex();
  if (index >= 0) settings.nKeyIndex = index;
  FetchListOnce(theApp.m_ipModeList, u"IP Mode List", ParseIPModeListXml);
  FetchListOnce(theApp.m_ipv4ModeList, u"IPv4 Mode List", ParseIPv4ModeListXml);
  int next = PAGE_NONE;
  if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    next = PAGE_DEFAULT_IP_SET;
    // The plug-in is asked just for an infrastructure network that is not set up over the network
    // itself. A yes leads to the wireless check; a no, or a missing client, keeps the IP page.
    if (theApp.m_nConnectMethod != CONNECT_WIRELESS_NETWORK && !adhoc) {
      IS_REQUEST question{};
      question.dwKind = 4;
      std::u16string xml;
      BuildIsRequestXml(xml, question);
      if (theApp.m_pPluginClient && theApp.m_pPluginClient->Is(xml.c_str())) next = PAGE_CHECK_WIRELESS;
    }
  }
  Leave(next);
}

void CWLSettingTemplateDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  int next = PAGE_SELECT_PRINTER;
  if (theApp.m_bManualAccessPoint) {
    // Cleared on the way back, so the access-point page is not taken for the origin the next time.
    theApp.m_bManualAccessPoint = FALSE;
    next = PAGE_SELECT_AP;
  }
  Leave(next);
}

BOOL CWLSettingTemplateDlg::PreTranslateMessage(MSG* msg) {
  // The derived page creates m_tipSsid; a tip without a window is passed over.
  for (UXStyle::CUXToolTip* tip : {&m_tipType, &m_tipSecurity, &m_tipSsid})
    if (tip->m_hWnd) tip->RelayEvent(msg);
  HWND focus = ::GetFocus();
  // 0 when the focus lies outside this page, so none of the id comparisons below match.
  const int focusId = focus && ::IsChild(m_hWnd, focus) ? ::GetDlgCtrlID(focus) : 0;
  if (msg->message == WM_KEYDOWN) {
    const WPARAM key = msg->wParam;
    if (key == VK_TAB || m_nSsidLength < 2) ::InvalidateRect(m_editKey.m_hWnd, nullptr, TRUE);
    // The check box is toggled here and the key swallowed, so the control does not act on the same
    // key press as well.
    if (key == VK_SPACE && focusId == kWLShowId) {
      const bool checked = ::SendMessageW(m_checkShow.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
      ::SendMessageW(m_checkShow.m_hWnd, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
      OnClickedShowPassword();
      return TRUE;
    }
    const bool radio = focusId == kWLInfraId || focusId == kWLAdhocId;
    const int checkedRadio = AdhocChecked() ? kWLAdhocId : kWLInfraId;
    // Tab treats the radio pair as one stop: from the name to the checked radio, from there to the
    // security list, and back the same way with Shift. Elsewhere the key goes on to the base
    // class.
    if (key == VK_TAB) {
      const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      int to = 0;
      if (!back && focusId == kWLSsidId) to = checkedRadio;
      else if (!back && radio) to = kWLSecurityId;
      else if (back && focusId == kWLSecurityId) to = checkedRadio;
      else if (back && radio) to = kWLSsidId;
      if (to) {
        FocusControl(to);
        return TRUE;
      }
    }
    // An arrow key moves both the check and the focus to the other radio. The lists follow when
    // the key is let go, through the WM_KEYUP case below.
    if (radio && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
      const int other = focusId == kWLInfraId ? kWLAdhocId : kWLInfraId;
      ::SendMessageW(::GetDlgItem(m_hWnd, focusId), BM_SETCHECK, BST_UNCHECKED, 0);
      ::SendMessageW(::GetDlgItem(m_hWnd, other), BM_SETCHECK, BST_CHECKED, 0);
      FocusControl(other);
      return TRUE;
    }
  }
  if (msg->message == WM_LBUTTONDOWN) {
    // Runs before the click moves the focus, so the control being left is remembered. Returning
    // FALSE lets the click through to its target.
    if (focusId) m_nFocusCtrlID = focusId;
    return FALSE;
  }
  auto apply = [this](BOOL adhoc) {
    CheckNetworkType(adhoc);
    RefillSecurityList();
    // Key 1 is what an ad hoc network puts in place of the missing "Auto", so back in
    // infrastructure it returns to position 0, "Auto". Keys 2 to 4 are kept.
    if (!adhoc && SelectedKeyIndex() == 1) m_comboKeyIndex.SendMessage(CB_SETCURSEL, 0, 0);
  };
  // The release is seen here before the radio button gets it, so the check is set by hand before
  // the lists are refilled from it.
  if (msg->message == WM_LBUTTONUP) {
    if (InWindow(m_radioAdhoc.m_hWnd, *msg)) apply(TRUE);
    else if (InWindow(m_radioInfra.m_hWnd, *msg)) apply(FALSE);
  }
  // Only a key let go on the radio pair changes the network type: a key
  // typed elsewhere leaves the chosen key index alone.
  if (msg->message == WM_KEYUP && (focusId == kWLInfraId || focusId == kWLAdhocId)) apply(AdhocChecked());
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CWLSettingTemplateDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kWLSecurityId && code == CBN_SELCHANGE) {
      UpdateKeyFields();
      *result = 0;
      return TRUE;
    }
    if (id == kWLSecurityId && code == 5) {
      // Puts the name of the last chosen security back into the combo's text; a code outside 1 to
      // 4 shows the prompt.
      const int security = m_nSecurity >= 1 && m_nSecurity <= 4 ? m_nSecurity : 0;
      const std::u16string name =
          GetLocalizedString(kSecurityTexts[security].name, kSecurityTexts[security].id, GetPageLanguage());
      ::SetWindowTextW(m_comboSecurity.m_hWnd, name.c_str());
      *result = 0;
      return TRUE;
    }
    if (code == BN_CLICKED) {
      switch (id) {
        case kWLShowId: OnClickedShowPassword(); *result = 0; return TRUE;
        case kWLBackId: OnClickedBack(); *result = 0; return TRUE;
        case kWLNextId: OnClickedNext(); *result = 0; return TRUE;
        default: break;
      }
    }
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) {
      // Called virtually after the base class has handled the showing, so a derived page refills
      // its own fields too. The focus is set last because filling may move it, as it does with an
      // empty network name.
      FillFromState();
      FocusControl(kWLNextId);
    }
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
