// The printer tries the chosen access point with the chosen key while a bar
// runs: a passed test leads to the default IP page, anything else to the
// page that explains the failure. The worker stops between its steps once
// the page is hidden or closed, and what it finds late is dropped.
#pragma once
#include "config/answerxml.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "pages/common/workerrun.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kCheckWirelessTemplate = 204;
constexpr int kCheckWirelessTitleId = 1197, kCheckWirelessProgressId = 1157, kCheckWirelessHiddenId = 1053;
constexpr UINT WM_CHECK_WIRELESS_OK = 1025, WM_CHECK_WIRELESS_FAILED = 1026;
constexpr UINT_PTR kCheckWirelessTimer = 1;

class CCheckWirelessDlg : public CWizardPage {
 public:
  CCheckWirelessDlg();
  // Stops the run and waits for its worker while the page is still whole.
  ~CCheckWirelessDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnConfirmExitBegin() override;
  void OnConfirmExitEnd(int button) override;

  // Ends the current run; a worker still inside a step ends on its own.
  void StopThread();
  void StartProgress();
  void OnTimer();
  void FillProgressBar();
  void OnCheckWirelessOK();
  void OnCheckWirelessFailed();
  // The worker: start the test, read its result, quit it, fetch the IP
  // mode lists the run lacks; posts one of the two messages.
  static void CheckWirelessThreadProc(CCheckWirelessDlg& page, int run);

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  UINT_PTR m_nTimerID = 0;
  int m_nTimeOut = 0;
  BOOL m_bPaused = FALSE;
  CWorkerRun m_run;
  int m_nRun = 0;
  // Filled by the worker, taken over by the page once the test passed.
  CodeArray m_ipModes, m_ipv4Modes;

 private:
  void StartThread();
  void JoinThread();
  void StopTimer();
  void Leave(int next);
};
