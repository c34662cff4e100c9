// The key of the access point chosen from the printer's list: a WEP key
// for a WEP network, a pass phrase for a WPA one. Its form is checked here;
// it goes only into m_apSettings, never into a log, and is drawn in clear
// only while "Display Characters" is checked.
#pragma once
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxeditbox.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kEnterAPPwdTemplate = 216;
constexpr int kEnterAPPwdTitleId = 1201, kEnterAPPwdSsidLabelId = 1231, kEnterAPPwdSsidId = 1244,
              kEnterAPPwdKeyLabelId = 1227, kEnterAPPwdEditId = 1081, kEnterAPPwdShowId = 1052,
              kEnterAPPwdGuideId = 1220, kEnterAPPwdNextId = 1027, kEnterAPPwdBackId = 1011;

class CEnterAPPwdDlg : public CWizardPage {
 public:
  CEnterAPPwdDlg();
  ~CEnterAPPwdDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Title, key label, guide and length limit by the access point's security.
  void ApplySecurityTexts();
  BOOL ValidatePassword();
  void OnClickedShowPassword();
  void OnClickedNext();
  void OnClickedBack();

  UXStyle::CUXStaticText m_title, m_ssidLabel, m_ssid, m_keyLabel, m_guide;
  UXStyle::CUXEditBox m_edit;
  UXStyle::CStdCheckBox m_showPassword;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;
  std::u16string m_strPassword;
  char16_t m_chPasswordChar = 0;

 private:
  void ReadPassword();
  void FocusControl(int id);
  void Leave(int next);
};
