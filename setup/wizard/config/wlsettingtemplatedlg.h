// The base of the page on which the user types the wireless network the
// printer joins: network type, security, WEP key index and the key. It keeps
// the security and key logic, the keyboard handling of the radio pair and
// the key checks; Next stores everything in m_apSettings. The key stays in
// the edit and the record only, drawn in clear only while the user asks.
#pragma once
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxcombobox.h"
#include "uxeditbox.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

constexpr UINT kWLSettingTemplate = 246;
constexpr int kWLTitleId = 1214, kWLSsidLabelId = 1256, kWLSsidId = 1089, kWLTypeGroupId = 1098,
              kWLInfraId = 1169, kWLAdhocId = 1168, kWLSecurityGroupId = 1099, kWLSecurityLabelId = 1237,
              kWLSecurityId = 1064, kWLKeyIndexLabelId = 1226, kWLKeyIndexId = 1059, kWLKeyLabelId = 1118,
              kWLKeyId = 1080, kWLShowId = 1052, kWLTypeHelpId = 1136, kWLSecurityHelpId = 1139,
              kWLSsidHelpId = 1140, kWLBackId = 1011, kWLNextId = 1027;

class CWLSettingTemplateDlg : public CWizardPage {
 public:
  CWLSettingTemplateDlg();
  ~CWLSettingTemplateDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Fills the page each time it is shown; checks before Next.
  virtual void FillFromState();
  virtual BOOL ValidateInput();

  BOOL ValidateSecurity();
  BOOL ValidateKey();
  // After the settings were sent: the stored network, security and key back.
  void RestoreWirelessInput();
  static BOOL IsValidWEPKey(std::u16string_view key);
  static BOOL IsValidPassphrase(std::u16string_view phrase);

  // 0 nothing chosen, 1 no security, 2 WEP, 3 WPA-PSK-AES, 4 mixed.
  int SecurityCode() const;
  void RefillSecurityList();
  void UpdateKeyFields();
  void OnClickedShowPassword();
  void OnClickedNext();
  void OnClickedBack();

  UXStyle::CUXStaticText m_title, m_ssidLabel, m_securityLabel, m_keyIndexLabel, m_keyLabel;
  UXStyle::CStdRadioButton m_radioInfra, m_radioAdhoc;
  UXStyle::CUXComboBox m_comboSecurity, m_comboKeyIndex;
  UXStyle::CUXEditBox m_editKey;
  UXStyle::CStdCheckBox m_checkShow;
  UXStyle::CUXButtonImage m_btnTypeHelp, m_btnSecurityHelp, m_btnBack;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXToolTip m_tipType, m_tipSecurity, m_tipSsid;
  std::u16string m_strKey;
  int m_nKeyIndex = 0;
  int m_nSecurity = 0;
  BOOL m_bWEPOffered = TRUE;
  char16_t m_chPasswordChar = 0x25CF;
  int m_nFocusNext = 0;
  // The SSID's length as the derived page last saw it.
  int m_nSsidLength = 0;
  CFont m_keyFont;

 protected:
  BOOL AdhocChecked() const;
  void CheckNetworkType(BOOL adhoc);
  void RefillKeyIndexList(int value);
  int SelectedKeyIndex() const;
  void ReadKey();
  void FocusControl(int id);
  void ShowError(const char16_t* name, UINT id, int focus);
  void Leave(int next);
  void RepaintTexts();
};
