// The printer's IP settings typed by hand: the IP mode, the IPv4 type with
// address, mask and gateway, and a manual IPv6 address with prefix and
// gateway. Next checks them and fills the record of the configuration road
// (IP or wireless) for the confirmation page; the page sends nothing itself
// but the panel language question.
#pragma once
#include <string>

#include "classlib/ipaddressctrl.h"
#include "config/ipaddresssettings.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxcombobox.h"
#include "uxeditbox.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

constexpr UINT kIPSettingTemplate = 222;
constexpr int kIPTitleId = 1206, kIPModeLabelId = 1110, kIPModeId = 1058, kIPv4GroupId = 1096,
              kIPv4TypeLabelId = 1114, kIPv4TypeId = 1066, kIPv4AddressLabelId = 1111, kIPv4AddressId = 1103,
              kIPv4SubnetLabelId = 1113, kIPv4SubnetId = 1104, kIPv4GatewayLabelId = 1112, kIPv4GatewayId = 1102,
              kIPv6GroupId = 1097, kIPv6ManualId = 1105, kIPv6AddressLabelId = 1115, kIPv6AddressId = 1078,
              kIPv6SlashId = 1117, kIPv6PrefixId = 1079, kIPv6GatewayLabelId = 1116, kIPv6GatewayId = 1077,
              kIPModeHelpId = 1131, kIPv4HelpId = 1132, kIPv6HelpId = 1133, kIPBackId = 1011, kIPNextId = 1027;
// The hidden controls that read the IPv4 texts.
constexpr int kIPParseAddressId = 6002, kIPParseSubnetId = 6003, kIPParseGatewayId = 6004;
// List positions; the codes stored are position + 1.
constexpr int kIPModePosDual = 0, kIPModePosIPv4 = 1, kIPModePosIPv6 = 2;
constexpr int kIPv4PosDhcp = 0, kIPv4PosManual = 1, kIPv4PosAuto = 2;

class CIPSettingDlg : public CWizardPage {
 public:
  CIPSettingDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnNext();
  void OnBack();

  void FillFromState(int state);
  BOOL IsGatewayHidden() const;
  BOOL ValidateInput();
  BOOL ValidateAndStore();
  void SaveToState();
  // The dotted-address reading of an IPv4 text (at most 15 bytes, one to
  // four parts, octal and hexadecimal); a refused text reads 255.255.255.255.
  static DWORD ParseDottedAddress(const std::u16string& text);
  // 0 for a global unicast address outside the documentation block; 1 bad
  // length, 2 not IPv6, 3 outside 2000::/3, 4 in 2001:db8::/32.
  static int CheckIPv6Address(std::u16string text);
  static BOOL IsValidPrefixLength(const std::u16string& text);
  BOOL IsValidHostAddress(CIPAddressCtrl& control) const;
  BOOL IsValidSubnetMask(CIPAddressCtrl& control) const;

  // The six edit texts.
  std::u16string m_strIPv4Address, m_strSubnetMask, m_strGateway, m_strIPv6Address, m_strPrefix, m_strIPv6Gateway;

  UXStyle::CUXStaticText m_title, m_labelMode, m_groupIPv4, m_labelType, m_labelAddress, m_labelSubnet,
      m_labelGateway, m_groupIPv6, m_labelIPv6Address, m_labelSlash, m_labelIPv6Gateway;
  UXStyle::CUXComboBox m_comboMode, m_comboType;
  UXStyle::CUXEditBox m_editAddress, m_editSubnet, m_editGateway, m_editIPv6Address, m_editPrefix, m_editIPv6Gateway;
  UXStyle::CStdCheckBox m_checkManual;
  UXStyle::CUXButtonImage m_btnModeHelp, m_btnIPv4Help, m_btnIPv6Help, m_btnBack;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXToolTip m_tipMode, m_tipIPv4, m_tipIPv6;
  CIPAddressCtrl m_parseAddress, m_parseSubnet, m_parseGateway;

 private:
  void ReadControls();
  void WriteControls();
  int ModePos() const;
  int TypePos() const;
  BOOL ManualChecked() const;
  void UpdateGroups();
  void UpdateIPv4Fields();
  void UpdateIPv6Fields();
  void UpdateAll();
  // The IPv4 texts of the record by the type chosen: typed, or the
  // printer's current address with this computer's mask and gateway.
  void TakeIPv4Texts(CIPAddressSettings& record, const std::u16string& mask, const std::u16string& gateway) const;
  void RequestPanelLanguages();
  // The error box with one OK button; the page's mask is on around it.
  void ShowError(const std::u16string& text, int height, int focusId);
  void Leave(int next);
};
