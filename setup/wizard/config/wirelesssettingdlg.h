// The wireless network typed by hand: the base page's security and key
// with the network name (SSID) in front, checked for 1 to 32 characters.
#pragma once
#include "config/wlsettingtemplatedlg.h"

class CWirelessSettingDlg : public CWLSettingTemplateDlg {
 public:
  CWirelessSettingDlg() = default;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void FillFromState() override;
  BOOL ValidateInput() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UXStyle::CUXEditBox m_editSsid;
  UXStyle::CUXButtonImage m_btnSsidHelp;
  std::u16string m_strSSID;

 private:
  void ReadSsid();
  void UpdateNextButton();
};
