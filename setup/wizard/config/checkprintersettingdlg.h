// Waits while the printer restarts with its new IP settings, then has the
// plug-in find it on the network: found leads to the page that asks for the
// USB cable to be pulled out, not found to the incorrect-IP page. The wait
// runs on the platform's clock, kept to 0 .. 600 seconds, and stops as soon
// as the page is hidden or closed.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "pages/common/workerrun.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kCheckPrinterSettingTemplate = 203;
constexpr int kCheckSettingAppNameId = 1297, kCheckSettingTitleId = 1192, kCheckSettingProgressId = 1157,
              kCheckSettingStatusId = 1053;
constexpr UINT WM_DEVICE_DETECTED = 1025, WM_DEVICE_NOT_DETECTED = 1027;
constexpr UINT_PTR kCheckSettingTimer = 1;

class CCheckPrinterSettingDlg : public CWizardPage {
 public:
  CCheckPrinterSettingDlg();
  // Stops the run and waits for its worker while the page is still whole.
  ~CCheckPrinterSettingDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnConfirmExitBegin() override;
  void OnConfirmExitEnd(int button) override;

  // Ends the current run; a worker inside its plug-in call ends on its own.
  void WaitForRestartCheck();
  void StartRestartCheck();
  void StartProgress();
  void OnTimer();
  void FinishProgress();
  void OnDeviceDetected();
  void OnDeviceNotDetected();
  // The worker: the first model's restart wait, then "Detect Device on the
  // network"; posts one of the two messages.
  static void RestartCheckThreadProc(CCheckPrinterSettingDlg* page, int run);

  UXStyle::CUXStaticText m_appName, m_title;
  UXStyle::CUXProgressBar m_progress;
  UINT_PTR m_nTimerID = 0;
  int m_nRestartWaitUnits = 0;
  BOOL m_bPaused = FALSE;
  CWorkerRun m_run;
  int m_nRun = 0;

 private:
  void JoinThread();
  void StopTimer();
  void Leave(int next);
};
