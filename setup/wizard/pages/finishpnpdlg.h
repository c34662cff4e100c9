// "Ready to Print!": the page after a successful installation, with a link
// that prints a test page through the plug-in (not for fax-only drivers)
// and Finish, which ends the wizard or goes back to the main menu. A test
// page that failed is said on the page.
#pragma once
#include "classlib/staticctl.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kFinishPnPTemplate = 218;
constexpr int kFinishTitleId = 1290, kFinishMessageId = 1273, kFinishPictureId = 1094, kFinishTestPageId = 1547,
              kFinishFaxNoteId = 1307, kFinishButtonId = 1022;

class CFinishPnPDlg : public CWizardPage {
 public:
  CFinishPnPDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  void OnCancel() override { CTemplateDlg::OnOK(); }
  void ConfirmExit() override { CTemplateDlg::OnOK(); }
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;

  void OnClickedFinish();
  // Asks the plug-in for the test pages; a page that did not reach its
  // printer is said in words below the link until a later one does.
  void OnClickedPrintTestPage();

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_message;
  UXStyle::CStdHyperLink m_linkTestPage;
  UXStyle::CUXStaticText m_faxNote;
  UXStyle::CUXButtonHelper m_btnFinish;
  CStatic m_picture;
  HICON m_hIcon = nullptr;
  BOOL m_bTestPageFailed = FALSE;

 private:
  // The line below the link: the failed test page, else the fax note.
  void ShowNote();
};
