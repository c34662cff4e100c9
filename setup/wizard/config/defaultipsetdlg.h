// The default IP configuration of the IP and wireless roads: IPv4 by DHCP.
// Next completes the road's record from the chosen printer and this
// computer's adapter and goes to the confirmation; Advanced leads to the
// IP address settings page.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kDefaultIPTemplate = 212;
constexpr int kDefaultIPTitleId = 1199, kDefaultIPNextId = 1027, kDefaultIPBackId = 1011,
              kDefaultIPAdvancedId = 1008, kDefaultIPHeadingId = 1229, kDefaultIPModeLabelId = 1228,
              kDefaultIPTypeLabelId = 1230, kDefaultIPModeId = 1249, kDefaultIPTypeId = 1250;

class CDefaultIPSetDlg : public CWizardPage {
 public:
  CDefaultIPSetDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedNext();
  void OnClickedBack();
  void OnClickedAdvanced();

  UXStyle::CUXStaticText m_title, m_heading, m_labelMode, m_labelType, m_valueMode, m_valueType;
  UXStyle::CUXButtonHelper m_btnNext, m_btnAdvanced;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void Leave(int next);
};
