// The printer was not found with its new IP settings: Back returns to the
// page the settings came from.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kIncorrectIPTemplate = 220;
constexpr int kIncorrectIPAppNameId = 1297, kIncorrectIPTitleId = 1204, kIncorrectIPGuideId = 1223,
              kIncorrectIPBackId = 1011, kIncorrectIPHiddenId = 1218;

class CIncorrectIPDlg : public CWizardPage {
 public:
  CIncorrectIPDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedBack();

  UXStyle::CUXStaticText m_appName, m_title, m_guide;
  UXStyle::CUXButtonImage m_btnBack;
};
