/*
 * Runs the wizard page on which the user enters a printer's IPv4 and IPv6 settings, and hands the
 * checked result to the rest of the wizard through theApp. On creation the page fills its combos,
 * then loads its fields according to theApp.m_nSettingEntry; each change of mode, type or the
 * manual box recomputes which fields are enabled. The edits are mirrored in string members, which
 * must be refreshed with ReadControls before validation, as the checks look at the members only.
 * Next validates, stores, builds the record for the current flow, saves the page for a return
 * visit and moves on; Back leaves without storing.
 */
#include "ipsettingdlg.h"

#include <arpa/inet.h>

#include <vector>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/ipv6utl.h"
#include "uxmessagebox.h"

namespace {

void Enable(CWnd& control, BOOL on) { control.EnableWindow(on); }

// A hidden control is disabled too, so it cannot take the keyboard focus while out of sight.
void EnableShown(CWnd& control, BOOL on, BOOL shown) {
  control.EnableWindow(on && shown);
  control.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

std::u16string Text(HWND w) {
  const int n = ::GetWindowTextLengthW(w);
  // The extra element holds the terminating null, and the zero fill makes an empty control come
  // back as an empty string.
  std::vector<char16_t> text(static_cast<size_t>(n) + 1, 0);
  if (n > 0) ::GetWindowTextW(w, text.data(), n + 1);
  return std::u16string(text.data());
}

std::u16string Decimal(unsigned value) {
  std::u16string out;
  for (char c : std::to_string(value)) out += static_cast<char16_t>(c);
  return out;
}

// The prefix edit's value as a number: the leading digits, 0 without any.
int PrefixValue(const std::u16string& text) {
  unsigned value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<unsigned>(c - u'0');
    // Stops long before the unsigned value could overflow. What is returned is still far above
    // 128, so IsValidPrefixLength refuses it.
    if (value > 100000) break;
  }
  return static_cast<int>(value);
}

// Settings records count modes from 1 while the items carry positions from 0, hence the + 1: code
// 2 selects the item whose data is 1.
int SelectByCode(CWnd& combo, int code) {
  const LRESULT n = combo.SendMessage(CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (combo.SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i), 0) + 1 == code) {
      combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return static_cast<int>(i);
    }
  // A code no item matches, such as the 0 of a fresh record, falls back to the first item.
  combo.SendMessage(CB_SETCURSEL, 0, 0);
  return 0;
}

int SelectedData(const CWnd& combo) {
  const LRESULT at = ::SendMessageW(combo.m_hWnd, CB_GETCURSEL, 0, 0);
  // Without a selection the result is -1, which the enabling code treats as a case of its own.
  if (at < 0) return -1;
  return static_cast<int>(::SendMessageW(combo.m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

}  // namespace

CIPSettingDlg::CIPSettingDlg() : CWizardPage(kIPSettingTemplate) { m_nFocusCtrlID = kIPNextId; }

void CIPSettingDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kIPTitleId, m_title);
  DDX_Control(dx, kIPModeLabelId, m_labelMode);
  DDX_Control(dx, kIPModeId, m_comboMode);
  DDX_Control(dx, kIPv4GroupId, m_groupIPv4);
  DDX_Control(dx, kIPv4TypeLabelId, m_labelType);
  DDX_Control(dx, kIPv4TypeId, m_comboType);
  DDX_Control(dx, kIPv4AddressLabelId, m_labelAddress);
  DDX_Control(dx, kIPv4AddressId, m_editAddress);
  DDX_Control(dx, kIPv4SubnetLabelId, m_labelSubnet);
  DDX_Control(dx, kIPv4SubnetId, m_editSubnet);
  DDX_Control(dx, kIPv4GatewayLabelId, m_labelGateway);
  DDX_Control(dx, kIPv4GatewayId, m_editGateway);
  DDX_Control(dx, kIPv6GroupId, m_groupIPv6);
  DDX_Control(dx, kIPv6ManualId, m_checkManual);
  DDX_Control(dx, kIPv6AddressLabelId, m_labelIPv6Address);
  DDX_Control(dx, kIPv6AddressId, m_editIPv6Address);
  DDX_Control(dx, kIPv6SlashId, m_labelSlash);
  DDX_Control(dx, kIPv6PrefixId, m_editPrefix);
  DDX_Control(dx, kIPv6GatewayLabelId, m_labelIPv6Gateway);
  DDX_Control(dx, kIPv6GatewayId, m_editIPv6Gateway);
  DDX_Control(dx, kIPModeHelpId, m_btnModeHelp);
  DDX_Control(dx, kIPv4HelpId, m_btnIPv4Help);
  DDX_Control(dx, kIPv6HelpId, m_btnIPv6Help);
  DDX_Control(dx, kIPBackId, m_btnBack);
  DDX_Control(dx, kIPNextId, m_btnNext);
  // Runs after all the controls are attached, because both directions use their window handles.
  if (dx->m_bSaveAndValidate) ReadControls();
  else WriteControls();
}

void CIPSettingDlg::ReadControls() {
  m_strIPv4Address = Text(m_editAddress.m_hWnd);
  m_strSubnetMask = Text(m_editSubnet.m_hWnd);
  m_strGateway = Text(m_editGateway.m_hWnd);
  m_strIPv6Address = Text(m_editIPv6Address.m_hWnd);
  m_strPrefix = Text(m_editPrefix.m_hWnd);
  m_strIPv6Gateway = Text(m_editIPv6Gateway.m_hWnd);
}

void CIPSettingDlg::WriteControls() {
  ::SetWindowTextW(m_editAddress.m_hWnd, m_strIPv4Address.c_str());
  ::SetWindowTextW(m_editSubnet.m_hWnd, m_strSubnetMask.c_str());
  ::SetWindowTextW(m_editGateway.m_hWnd, m_strGateway.c_str());
  ::SetWindowTextW(m_editIPv6Address.m_hWnd, m_strIPv6Address.c_str());
  ::SetWindowTextW(m_editPrefix.m_hWnd, m_strPrefix.c_str());
  ::SetWindowTextW(m_editIPv6Gateway.m_hWnd, m_strIPv6Gateway.c_str());
}

BOOL CIPSettingDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

// Order matters in here: the combos must hold their items before FillFromState selects among them,
// and the fields must be filled before ReadControls copies them back into the members.
void CIPSettingDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  struct Label {
    int control;
    const char16_t* name;
    UINT id;
  } const labels[] = {
      {kIPTitleId, u"IDS_STATIC_DLG_TLT_IP_SETTING", 699}, {kIPModeLabelId, u"IDS_LABEL_IPMODE", 609},
      {kIPv4GroupId, u"IDS_GROUP_IPV4", 596},              {kIPv4TypeLabelId, u"IDS_LABEL_IPV4_TYPE", 613},
      {kIPv4AddressLabelId, u"IDS_LABEL_IPV4_ADDRESS", 610}, {kIPv4SubnetLabelId, u"IDS_LABEL_IPV4_SUBNET", 612},
      {kIPv4GatewayLabelId, u"IDS_LABEL_IPV4_GATEWAY", 611}, {kIPv6GroupId, u"IDS_GROUP_IPV6", 597},
      {kIPv6ManualId, u"IDS_IPV6_CHECK_MANUAL", 603},      {kIPv6AddressLabelId, u"IDS_LABEL_IPV6_ADDRESS", 614},
      {kIPv6GatewayLabelId, u"IDS_LABEL_IPV6_GATEWAY", 615}, {kIPModeHelpId, u"IDS_BTN_WHAT", 523},
      {kIPv4HelpId, u"IDS_BTN_WHAT", 523},                 {kIPv6HelpId, u"IDS_BTN_WHAT", 523},
      {kIPNextId, u"IDS_BTN_NEXT", 517},
  };
  for (const Label& l : labels) SetLocalizedDlgItemText(m_hWnd, l.control, l.name, l.id, language);
  m_title.SetFontSize(23);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);

  m_editIPv6Address.SendMessage(EM_LIMITTEXT, 39, 0);
  m_editIPv6Gateway.SendMessage(EM_LIMITTEXT, 39, 0);
  m_editPrefix.SendMessage(EM_LIMITTEXT, 3, 0);
  for (UXStyle::CUXEditBox* e : {&m_editAddress, &m_editSubnet, &m_editGateway}) e->SendMessage(EM_LIMITTEXT, 15, 0);
  for (UXStyle::CUXEditBox* e :
       {&m_editAddress, &m_editSubnet, &m_editGateway, &m_editIPv6Address, &m_editPrefix, &m_editIPv6Gateway})
    e->EnableInnerButton();
  for (UXStyle::CUXEditBox* e : {&m_editIPv6Address, &m_editIPv6Gateway})
    e->SendMessage(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 20));

  struct Tip {
    UXStyle::CUXToolTip* tip;
    UXStyle::CUXButtonImage* button;
    const char16_t* name;
    UINT id;
    int width;
  } const tips[] = {{&m_tipMode, &m_btnModeHelp, u"IDS_IPMODE_GUIDE", 601, 520},
                    {&m_tipIPv4, &m_btnIPv4Help, u"IDS_IPV4_GUIDE", 602, 323},
                    {&m_tipIPv6, &m_btnIPv6Help, u"IDS_IPV6_GUIDE", 604, 330}};
  for (const Tip& t : tips) {
    t.tip->Create(this, TRUE);
    t.tip->EnableParentNotify(TRUE);
    t.button->SetBitmaps(2039, 0, 0, 0, 0);
    SetToolTipTitledText(*t.tip, t.button, t.name, t.id, u"IDS_TITLE_TOOLTIP_MSG", 799, language, t.width, u"");
  }

  m_comboMode.SendMessage(CB_RESETCONTENT, 0, 0);
  // The constants given here are what SelectedData later returns and the mode checks compare with,
  // so each must stay with its own text.
  AddLocalizedComboItem(1670, &m_comboMode, kIPModePosDual);
  AddLocalizedComboItem(1671, &m_comboMode, kIPModePosIPv4);
  AddLocalizedComboItem(1672, &m_comboMode, kIPModePosIPv6);
  m_comboType.SendMessage(CB_RESETCONTENT, 0, 0);
  AddLocalizedComboItem(1673, &m_comboType, kIPv4PosDhcp);
  AddLocalizedComboItem(1674, &m_comboType, kIPv4PosManual);
  AddLocalizedComboItem(1675, &m_comboType, kIPv4PosAuto);

  // These address controls have no size and no visible style. They serve only to hold the parsed
  // numbers that ValidateInput puts in and the address and mask checks read out.
  const RECT none{0, 0, 0, 0};
  m_parseAddress.Create(WS_CHILD, none, this, kIPParseAddressId);
  m_parseSubnet.Create(WS_CHILD, none, this, kIPParseSubnetId);
  m_parseGateway.Create(WS_CHILD, none, this, kIPParseGatewayId);

  // Starts disabled; UpdateGroups enables it when the chosen mode includes IPv6.
  m_checkManual.EnableWindow(FALSE);
  m_checkManual.SetFontHeight(19);

  FillFromState(theApp.m_nSettingEntry);
  // Brings the members in line with the edits even for an entry state in which FillFromState
  // writes no texts.
  ReadControls();
}

void CIPSettingDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_labelMode, 120, 200, 175, 22);
  Place(m_comboMode, 300, 198, 165, 26);
  Place(m_btnModeHelp, 475, 201, 20, 20);
  Place(m_groupIPv4, 120, 240, 345, 22);
  Place(m_btnIPv4Help, 475, 241, 20, 20);
  Place(m_labelType, 130, 272, 168, 22);
  Place(m_comboType, 300, 270, 165, 26);
  Place(m_labelAddress, 130, 310, 168, 22);
  Place(m_editAddress, 300, 308, 165, 26);
  Place(m_labelSubnet, 130, 348, 168, 22);
  Place(m_editSubnet, 300, 346, 165, 26);
  Place(m_labelGateway, 130, 386, 168, 22);
  Place(m_editGateway, 300, 384, 165, 26);
  Place(m_groupIPv6, 520, 240, 330, 22);
  Place(m_btnIPv6Help, 860, 241, 20, 20);
  Place(m_checkManual, 530, 270, 330, 24);
  Place(m_labelIPv6Address, 530, 310, 330, 22);
  Place(m_editIPv6Address, 530, 334, 290, 26);
  Place(m_labelSlash, 826, 336, 10, 22);
  Place(m_editPrefix, 838, 334, 60, 26);
  Place(m_labelIPv6Gateway, 530, 372, 330, 22);
  Place(m_editIPv6Gateway, 530, 396, 290, 26);
  Place(m_btnNext, 740, 480, 160, 40);
}

int CIPSettingDlg::ModePos() const { return SelectedData(m_comboMode); }
int CIPSettingDlg::TypePos() const { return SelectedData(m_comboType); }
BOOL CIPSettingDlg::ManualChecked() const {
  return ::SendMessageW(m_checkManual.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// State 1 loads defaults, states 2 and 4 bring back what the page saved when it was last left by
// Next, and state 3 starts from the settings in m_ipSettingsSent. Any other state leaves the
// values alone and only refreshes which fields are enabled.
void CIPSettingDlg::FillFromState(int state) {
  CIPAddressSettings copy = theApp.m_ipSettingsPage;
  if (state == 1) {
    SelectByCode(m_comboMode, IP_MODE_IPV4);
    SelectByCode(m_comboType, theApp.m_apSettings.nNetworkType == 1 ? IPV4_MODE_MANUAL : IPV4_MODE_DHCP);
    m_strIPv4Address = u"0.0.0.0";
    m_strSubnetMask = u"255.0.0.0";
    m_strGateway = u"0.0.0.0";
    m_strPrefix = u"64";
    m_strIPv6Address.clear();
    m_strIPv6Gateway.clear();
    WriteControls();
  } else if (state >= 2 && state <= 4) {
    if (state == 3) {
      // Mask, gateways, prefix and modes carry over from the sent settings; only the two addresses
      // are reset, so they have to be entered again for a manual setup.
      copy = theApp.m_ipSettingsSent;
      copy.strIPv4Address = u"0.0.0.0";
      copy.strIPv6Address.clear();
    }
    // With an empty combo there is nothing to select, so the page is left as it stands and the
    // refresh at the end is skipped as well.
    if (m_comboMode.SendMessage(CB_GETCOUNT, 0, 0) <= 0 || m_comboType.SendMessage(CB_GETCOUNT, 0, 0) <= 0) return;
    SelectByCode(m_comboMode, copy.nAddressMode);
    SelectByCode(m_comboType, copy.nIPv4Mode);
    m_strIPv4Address = copy.strIPv4Address;
    m_strSubnetMask = copy.strSubnetMask;
    m_strGateway = copy.strDefaultGateway;
    ::SendMessageW(m_checkManual.m_hWnd, BM_SETCHECK, copy.bIPv6Manual ? BST_CHECKED : BST_UNCHECKED, 0);
    m_strPrefix = Decimal(static_cast<unsigned>(copy.nIPv6Prefix));
    m_strIPv6Address = copy.strIPv6Address;
    m_strIPv6Gateway = copy.strIPv6Gateway;
    WriteControls();
  }
  UpdateAll();
}

// The gateway fields are hidden only for a model found in the configuration that has the wireless
// feature, and only while nNetworkType is 1. A missing configuration or an unknown model keeps
// them visible. Validation and storing ask this too, so a hidden gateway is neither checked nor
// taken from the edit.
BOOL CIPSettingDlg::IsGatewayHidden() const {
  if (!gINIFile) return FALSE;
  auto it = gINIFile->m_mapModels.find(theApp.m_curTarget.szModel);
  if (it == gINIFile->m_mapModels.end()) return FALSE;
  return it->second.m_bFeatureWireless && theApp.m_apSettings.nNetworkType == 1;
}

void CIPSettingDlg::UpdateGroups() {
  const int mode = ModePos();
  // Each family is ruled out only by the other one's exclusive mode, so dual stack enables both,
  // and so does a missing selection (-1).
  const BOOL v4 = mode != kIPModePosIPv6, v6 = mode != kIPModePosIPv4;
  for (CWnd* c : std::initializer_list<CWnd*>{&m_labelType, &m_comboType, &m_labelAddress, &m_editAddress,
                                              &m_labelSubnet, &m_editSubnet, &m_groupIPv4, &m_labelGateway,
                                              &m_editGateway})
    Enable(*c, v4);
  for (CWnd* c : std::initializer_list<CWnd*>{&m_checkManual, &m_labelIPv6Address, &m_editIPv6Address, &m_labelSlash,
                                              &m_editPrefix, &m_groupIPv6, &m_labelIPv6Gateway, &m_editIPv6Gateway})
    Enable(*c, v6);
  m_checkManual.SetColor(0, v6 ? 0x0A0A0A : 0xB6B6B6);
}

void CIPSettingDlg::UpdateIPv4Fields() {
  const int mode = ModePos();
  // The IPv4 texts can be edited only with the manual type: dual stack with DHCP gives off, dual
  // stack with manual gives on. Without a mode selection they stay on, whatever the type.
  const BOOL on = (mode < 0 || mode == kIPModePosDual || mode == kIPModePosIPv4) &&
                  (mode < 0 || TypePos() == kIPv4PosManual);
  for (CWnd* c : std::initializer_list<CWnd*>{&m_labelAddress, &m_editAddress, &m_labelSubnet, &m_editSubnet})
    Enable(*c, on);
  const BOOL shown = !IsGatewayHidden();
  EnableShown(m_labelGateway, on, shown);
  EnableShown(m_editGateway, on, shown);
}

void CIPSettingDlg::UpdateIPv6Fields() {
  const int mode = ModePos();
  // Follows the IPv4 rule, with the manual check box in the place of the type combo.
  const BOOL on = mode < 0 || ((mode == kIPModePosDual || mode == kIPModePosIPv6) && ManualChecked());
  for (CWnd* c : std::initializer_list<CWnd*>{&m_labelIPv6Address, &m_editIPv6Address, &m_labelSlash, &m_editPrefix})
    Enable(*c, on);
  const BOOL shown = !IsGatewayHidden();
  EnableShown(m_labelIPv6Gateway, on, shown);
  EnableShown(m_editIPv6Gateway, on, shown);
}

// The groups go first because they switch a whole family on or off; the two field passes then
// narrow that down. In the reverse order, UpdateGroups would enable the address edits again under
// DHCP.
void CIPSettingDlg::UpdateAll() {
  UpdateGroups();
  UpdateIPv4Fields();
  UpdateIPv6Fields();
  InvalidateStaticChildren();
  for (CWnd* e : std::initializer_list<CWnd*>{&m_editAddress, &m_editSubnet, &m_editGateway, &m_editIPv6Address,
                                              &m_editPrefix, &m_editIPv6Gateway, &m_checkManual})
    e->Invalidate();
}

DWORD CIPSettingDlg::ParseDottedAddress(const std::u16string& text) {
  std::string bytes;
  // A character outside ASCII becomes '?', which makes the parse fail instead of being narrowed to
  // some other character that might pass.
  for (char16_t c : text.substr(0, 15)) bytes += c < 0x80 ? static_cast<char>(c) : '?';
  in_addr parsed{};
  if (!::inet_aton(bytes.c_str(), &parsed)) return 0xFFFFFFFFu;
  return ntohl(parsed.s_addr);
}

BOOL CIPSettingDlg::IsValidHostAddress(CIPAddressCtrl& control) const {
  DWORD address = 0;
  if (control.GetAddress(address) != 4) return FALSE;
  const int first = FIRST_IPADDRESS(address);
  // Refuses loopback (127) and everything from 224 up, which is multicast and reserved space.
  return first != 127 && first < 224;
}

BOOL CIPSettingDlg::IsValidSubnetMask(CIPAddressCtrl& control) const {
  DWORD mask = 0;
  if (control.GetAddress(mask) != 4) return FALSE;
  bool zero = false;
  for (int bit = 31; bit >= 0; --bit) {
    const bool one = (mask >> bit) & 1;
    if (one && zero) return FALSE;
    if (!one) zero = true;
  }
  return FOURTH_IPADDRESS(mask) != 255;
}

// Returns 0 for a usable address, otherwise the first failed step: 1 length, 2 syntax, 3 outside
// the global unicast range, 4 documentation range. The callers here only ask whether it is 0, so
// the user sees the same message for each failure.
int CIPSettingDlg::CheckIPv6Address(std::u16string text) {
  if (text.size() < 2 || text.size() > 39) return 1;
  CIPv6Utl utility;
  if (!utility.IsValidIPv6(text)) return 2;
  int groups[8] = {};
  utility.ParseIPv6(text, groups);
  // The mask keeps the top three bits, which are 001 throughout 2000::/3. A group of 0x2001 gives
  // 0x2000 and passes; 0xFE80, a link-local start, gives 0xE000 and is refused.
  if ((groups[7] & 0xE000) != 0x2000) return 3;
  std::u16string full;
  utility.GetFullIPv6(text, full);
  // The prefix test below is an exact text match, so it needs the written-out form in capitals;
  // "2001:db8::1" as typed would slip past it.
  for (char16_t& c : full)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (full.rfind(u"2001:0DB8", 0) == 0) return 4;
  return 0;
}

BOOL CIPSettingDlg::IsValidPrefixLength(const std::u16string& text) {
  if (text.empty()) return FALSE;
  // PrefixValue stops at the first character that is no digit and would read "6x" as 6, so the
  // whole text is checked first.
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return FALSE;
  const int value = PrefixValue(text);
  return value >= 1 && value <= 128;
}

void CIPSettingDlg::ShowError(const std::u16string& text, int height, int focusId) {
  const LANGID language = GetPageLanguage();
  UXStyle::CUXMessageBoxButtons captions;
  captions.m_strOK = GetLocalizedString(u"IDS_BTN_OK", 518, language).c_str();
  const std::u16string title = GetLocalizedString(u"IDS_ERR_TITLE", 574, language);
  ShowMask(TRUE);
  UXStyle::UXMessageBox(CString(title.c_str()), CString(text.c_str()), captions, 0, this, 0, 18, 14, height, 0);
  ShowMask(FALSE);
  // The focus moves once the box is gone, so the user lands in the field to correct. TRUE tells
  // the dialog that the first parameter is a window handle and not a direction.
  if (HWND w = ::GetDlgItem(m_hWnd, focusId)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

// Checks only the fields the chosen modes let the user edit, and stops at the first bad one, so at
// most one message appears per attempt. The texts come from the members, not from the edits.
BOOL CIPSettingDlg::ValidateInput() {
  const LANGID language = GetPageLanguage();
  m_parseAddress.SetAddress(ParseDottedAddress(m_strIPv4Address));
  m_parseSubnet.SetAddress(ParseDottedAddress(m_strSubnetMask));
  m_parseGateway.SetAddress(ParseDottedAddress(m_strGateway));
  const int mode = ModePos();
  const BOOL hidden = IsGatewayHidden();
  // Returns FALSE after showing the message, so each check can report and leave in one statement.
  auto fail = [&](const char16_t* name, UINT id, int focus) {
    ShowError(GetLocalizedString(name, id, language), 40, focus);
    return FALSE;
  };
  if ((mode == kIPModePosDual || mode == kIPModePosIPv4) && TypePos() == kIPv4PosManual) {
    if (!IsValidHostAddress(m_parseAddress)) return fail(u"MSG_ERR_INCORRECT_IPADDRESS", 1666, kIPv4AddressId);
    if (!IsValidSubnetMask(m_parseSubnet)) return fail(u"MSG_ERR_INCORRECT_SUBNET", 412, kIPv4SubnetId);
    if (!hidden && !IsValidHostAddress(m_parseGateway))
      return fail(u"MSG_ERR_INCORRECT_GATEWAY", 413, kIPv4GatewayId);
  }
  if ((mode == kIPModePosDual || mode == kIPModePosIPv6) && ManualChecked()) {
    if (CheckIPv6Address(m_strIPv6Address) != 0) {
      const std::u16string text = GetLocalizedString(u"MSG_ERR_INCORRECT_IPADDRESS", 1666, language) + u"\n" +
                                  GetLocalizedString(u"MSG_ERR_INCORRECT_IPV6_ADDRESS", 414, language);
      // Two texts on separate lines need a taller box, hence 60 where the other messages use 40.
      ShowError(text, 60, kIPv6AddressId);
      return FALSE;
    }
    if (!IsValidPrefixLength(m_strPrefix)) return fail(u"MSG_ERR_INCORRECT_PREFIX", 415, kIPv6PrefixId);
    if (!hidden && CheckIPv6Address(m_strIPv6Gateway) != 0)
      return fail(u"MSG_ERR_INCORRECT_GATEWAY", 413, kIPv6GatewayId);
  }
  return TRUE;
}

// Nothing is written unless every check passes. After that only the families in the chosen mode
// are updated; the fields of the other one keep their earlier values in theApp.m_ipSettings.
BOOL CIPSettingDlg::ValidateAndStore() {
  if (!ValidateInput()) return FALSE;
  CIPAddressSettings& s = theApp.m_ipSettings;
  const int mode = ModePos();
  const BOOL hidden = IsGatewayHidden();
  if (mode == kIPModePosDual || mode == kIPModePosIPv4) {
    if (TypePos() == kIPv4PosManual) {
      s.strIPv4Address = m_strIPv4Address;
      s.strSubnetMask = m_strSubnetMask;
      s.strDefaultGateway = hidden ? u"0.0.0.0" : m_strGateway;
    } else {
      // Without a manual address the record gets neutral values, so that texts left over in the
      // disabled edits are not stored. For the change-IP flow, OnNext later puts the printer's
      // current address in their place.
      s.strIPv4Address = u"0.0.0.0";
      s.strSubnetMask = u"255.0.0.0";
      s.strDefaultGateway = u"0.0.0.0";
    }
  }
  if (mode == kIPModePosDual || mode == kIPModePosIPv6) {
    if (ManualChecked()) {
      s.bIPv6Manual = 1;
      s.strIPv6Address = m_strIPv6Address;
      s.nIPv6Prefix = PrefixValue(m_strPrefix);
      s.strIPv6Gateway = hidden ? u"" : m_strIPv6Gateway;
    } else {
      s.bIPv6Manual = 0;
      s.strIPv6Address.clear();
      s.nIPv6Prefix = 64;
      s.strIPv6Gateway.clear();
    }
  }
  return TRUE;
}

// With DHCP or auto IP the record carries the address of the current target, together with the
// mask and gateway the caller passes in.
void CIPSettingDlg::TakeIPv4Texts(CIPAddressSettings& record, const std::u16string& mask,
                                  const std::u16string& gateway) const {
  if (TypePos() == kIPv4PosManual) {
    record.strIPv4Address = m_strIPv4Address;
    record.strSubnetMask = m_strSubnetMask;
    // A gateway the page hides was never checked: it does not go out.
    record.strDefaultGateway = IsGatewayHidden() ? u"0.0.0.0" : m_strGateway;
  } else {
    record.strIPv4Address = theApp.m_curTarget.szIPv4Address;
    record.strSubnetMask = mask;
    record.strDefaultGateway = gateway;
  }
}

void CIPSettingDlg::RequestPanelLanguages() {
  // Cleared before the request, so a failed read leaves an empty list and not the languages of an
  // earlier one.
  theApp.m_panelLanguages.clear();
  std::u16string reply;
  if (GetTitledReply(u"Panel Language List", reply) == ReplyRead::kRead)
    ParsePanelLanguageListXml(reply, theApp.m_panelLanguages);
}

// Keeps the entries as they stand on the page, including texts in disabled fields, so
// FillFromState can restore the same view. Positions become codes by adding 1; a missing selection
// is saved as 0, which selects the first item on return.
void CIPSettingDlg::SaveToState() {
  CIPAddressSettings& p = theApp.m_ipSettingsPage;
  p.nAddressMode = ModePos() + 1;
  p.nIPv4Mode = TypePos() + 1;
  p.strIPv4Address = m_strIPv4Address;
  p.strSubnetMask = m_strSubnetMask;
  p.strDefaultGateway = m_strGateway;
  p.bIPv6Manual = ManualChecked();
  p.strIPv6Address = m_strIPv6Address;
  p.nIPv6Prefix = PrefixValue(m_strPrefix);
  p.strIPv6Gateway = m_strIPv6Gateway;
  p.strSpare = theApp.m_curTarget.szMacAddress;
}

void CIPSettingDlg::Leave(int next) {
  // Set before OnOK, since that call ends the page.
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

// On a failed check the page stays open with no state changed. The flow decides which record is
// built: changing the IP uses theApp.m_ipSettings, changing the wireless network uses the IP part
// inside theApp.m_wirelessSettings, and other flows keep just what ValidateAndStore wrote.
void CIPSettingDlg::OnNext() {
  ReadControls();
  if (!ValidateAndStore()) return;
  theApp.DoWaitCursor(1);
  theApp.m_nIPMode = ModePos() + 1;
  theApp.m_nIPv4Mode = TypePos() + 1;
  std::u16string address, mask, gateway;
  GetAdapterAddresses(&address, &mask, &gateway);
  if (theApp.m_flow == FLOW_CHANGE_IP) {
    CIPAddressSettings& s = theApp.m_ipSettings;
    s.nAddressMode = theApp.m_nIPMode;
    s.nIPv4Mode = theApp.m_nIPv4Mode;
    TakeIPv4Texts(s, mask, gateway);
    RequestPanelLanguages();
  } else if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    CWirelessNetworkSettings& w = theApp.m_wirelessSettings;
    // Assigning through the base reference replaces only the CWirelessCheckInfo part and leaves
    // the IP settings nested in the record to be filled below.
    static_cast<CWirelessCheckInfo&>(w) = theApp.m_apSettings;
    w.nTag = 2;
    CIPAddressSettings& s = w.ipSettings;
    s.nAddressMode = theApp.m_nIPMode;
    s.nIPv4Mode = theApp.m_nIPv4Mode;
    // The IPv6 fields are copied here because ValidateAndStore filled theApp.m_ipSettings, which
    // is a different record from this one.
    s.bIPv6Manual = ManualChecked();
    s.strIPv6Address = m_strIPv6Address;
    s.nIPv6Prefix = PrefixValue(m_strPrefix);
    s.strIPv6Gateway = IsGatewayHidden() ? u"" : m_strIPv6Gateway;
    TakeIPv4Texts(s, mask, gateway);
    RequestPanelLanguages();
  }
  SaveToState();
  // Marks the page as filled in, 1 to 2 or 3 to 4, so a return from the next page restores the
  // saved entries. OnBack undoes the step, and the next visit then starts again from the defaults
  // or the sent settings.
  if (theApp.m_nSettingEntry == 1) theApp.m_nSettingEntry = 2;
  else if (theApp.m_nSettingEntry == 3) theApp.m_nSettingEntry = 4;
  Leave(PAGE_CONFIRM_CONFIG);
}

void CIPSettingDlg::OnBack() {
  theApp.DoWaitCursor(1);
  if (theApp.m_nSettingEntry == 4) theApp.m_nSettingEntry = 3;
  else if (theApp.m_nSettingEntry == 2) theApp.m_nSettingEntry = 1;
  Leave(PAGE_DEFAULT_IP_SET);
}

BOOL CIPSettingDlg::PreTranslateMessage(MSG* msg) {
  // The tips see each message before the base class, which may consume it; one whose window does
  // not exist is passed over.
  for (UXStyle::CUXToolTip* t : {&m_tipMode, &m_tipIPv4, &m_tipIPv6})
    if (t->m_hWnd) t->RelayEvent(msg);
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CIPSettingDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) {
      WriteControls();
      // The focus change is posted, not sent, so it takes place after the handling of the show
      // message has finished.
      if (HWND next = ::GetDlgItem(m_hWnd, kIPNextId))
        ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    }
    return handled;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Either combo can change which fields apply, so the whole page is recomputed. Returning TRUE
    // with a result of 0 marks the message as handled, and the base class does not see it.
    if (code == CBN_SELCHANGE && (id == kIPModeId || id == kIPv4TypeId)) {
      UpdateAll();
      *result = 0;
      return TRUE;
    }
    if (code == BN_CLICKED) {
      switch (id) {
        case kIPv6ManualId: UpdateAll(); *result = 0; return TRUE;
        case kIPBackId: OnBack(); *result = 0; return TRUE;
        case kIPNextId: OnNext(); *result = 0; return TRUE;
        default: break;
      }
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
