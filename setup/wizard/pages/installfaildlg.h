// "Printer installation failed.": Finish ends the wizard; a silent run ends
// with 1603.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kInstallFailTemplate = 257;
constexpr int kFailTitleId = 1305, kFailMessageId = 1306, kFailFinishId = 1022;

class CInstallFailDlg : public CWizardPage {
 public:
  CInstallFailDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  // Closing ends the wizard at once, without the exit question.
  void OnCancel() override { EndDialog(8); }
  void ConfirmExit() override { EndDialog(8); }
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;

  void OnClickedFinish();

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_message;
  UXStyle::CUXButtonHelper m_btnFinish;
};
