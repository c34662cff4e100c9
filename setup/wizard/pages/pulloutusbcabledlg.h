// Ends a configuration over USB: the user removes the cable, and Next makes
// the search page look for the printer just configured on the network.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kPulloutTemplate = 232;
constexpr int kPulloutAppId = 1297, kPulloutTitleId = 1208, kPulloutPictureId = 1003, kPulloutNextId = 1027;

class CPulloutUSBCableDlg : public CWizardPage {
 public:
  CPulloutUSBCableDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedNext();

  UXStyle::CUXStaticText m_app, m_title;
  UXStyle::CUXButtonHelper m_btnNext;
};
