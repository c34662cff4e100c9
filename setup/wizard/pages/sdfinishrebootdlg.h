// "Ready to Print!" with a restart of the computer needed: restart now or
// later, then Finish. The wizard never restarts the computer itself:
// "Restart now" records the request (a log line and a file under the
// state root's log folder) and ends like "Restart later".
#pragma once
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kSdFinishRebootTemplate = 1530;
constexpr int kRebootTitleId = 1290, kRebootMessageId = 1273, kRebootNowId = 1528, kRebootLaterId = 1526,
              kRebootDescriptionId = 1524, kRebootFinishId = 1022;

// The file that holds the time of the last restart request.
std::string RestartRequestPath();

class CSdFinishRebootDlg : public CWizardPage {
 public:
  CSdFinishRebootDlg();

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

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_message;
  UXStyle::CUXStaticText m_description;
  UXStyle::CStdRadioButton m_radioNow;
  UXStyle::CStdRadioButton m_radioLater;
  UXStyle::CUXButtonHelper m_btnFinish;
  HICON m_hIcon = nullptr;

 private:
  // A log line and the request file with the time; FALSE when the file
  // could not be written.
  BOOL RecordRestartRequest();
  BOOL Checked(const CWnd& radio) const;
  void FocusControl(HWND control);
};
