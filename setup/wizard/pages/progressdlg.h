// The page shown while the printers and the model's software are installed:
// it starts the install thread at once, advances its bar with time, cannot
// be left, and on the thread's outcome opens the finish, restart or failure
// page.
#pragma once
#include "pages/common/wizardpage.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kProgressTemplate = 231;
constexpr UINT_PTR kProgressTimer = 101;

class CProgressDlg : public CWizardPage {
 public:
  CProgressDlg();
  ~CProgressDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Nobody leaves this page but the install thread's outcome.
  void OnCancel() override {}
  void ConfirmExit() override {}
  // Without input the page still waits for the install thread's outcome.
  BOOL WaitForOwnWork() override;

  void OnTimer(UINT_PTR id);
  LRESULT OnInstallFinished(LPARAM outcome);
  LRESULT OnInstallNotSupported();
  void CompleteProgressBar();

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  int m_nProgressSeconds = 0;
  HANDLE m_hInstallThread = nullptr;

 private:
  void WaitForInstallThread();
};
