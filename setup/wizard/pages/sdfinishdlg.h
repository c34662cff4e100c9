// "Installation Interrupted": nothing was changed; Finish ends the wizard or
// goes back to the main menu.
#pragma once
#include "classlib/staticctl.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kSdFinishTemplate = 233;
constexpr int kInterruptedTitleId = 1271, kInterruptedDialogId = 1265, kInterruptedMsgOneId = 1274,
              kInterruptedMsgTwoId = 1275, kInterruptedPictureId = 1100, kInterruptedFinishId = 1022;

class CSdFinishDlg : public CWizardPage {
 public:
  CSdFinishDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  // Leaves m_nNextDlg as it is; the result 8 is what tells this exit from Finish.
  void OnCancel() override { EndDialog(8); }
  // Closes at once, without asking the user whether to leave.
  void ConfirmExit() override { CTemplateDlg::OnOK(); }
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedFinish();

  UXStyle::CUXButtonHelper m_btnFinish;
  // Attached so that the bitmap loaded by the template can be taken back and deleted on
  // WM_DESTROY.
  CStatic m_picture;
  UXStyle::CUXStaticText m_dialogText;
  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_msgOne;
  UXStyle::CUXStaticText m_msgTwo;
  // Copied from the application object in the constructor and not owned: the page must not destroy
  // it.
  HICON m_hIcon = nullptr;
};
