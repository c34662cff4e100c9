// The page shown while settings are applied: a heading and a bar, and no
// way out for the user (no close or minimize button, Escape and Alt+F4
// swallowed). Its timer steps the bar in N steps and closes the page once
// the done flag is set.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kSettingNowTemplate = 240;
constexpr int kSettingNowTitleId = 1297, kSettingNowHeadingId = 1212, kSettingNowProgressId = 1159;
constexpr UINT_PTR IDT_SETTING_PROGRESS = 1001;

class CSettingNowDlg : public CWizardPage {
 public:
  CSettingNowDlg();
  ~CSettingNowDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Nobody but the progress sequence leaves this page.
  void OnCancel() override {}
  void ConfirmExit() override {}

  void OnTimer(UINT_PTR id);
  void OnMove();
  // The bar's step: 100 / N, N counting as 1 while it is not set, and at
  // least 1.
  int StepSize() const;

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_heading;
  UXStyle::CUXProgressBar m_progress;
  BOOL m_bFollowOwner = FALSE;
  BOOL m_bWorkerStarted = FALSE;
  BOOL m_bDone = FALSE;
  HANDLE m_hWorker = nullptr;
  // The number of steps the bar fills in; 0 while not set.
  int m_nSteps = 0;

 private:
  static DWORD WorkerProc(void* page);
  void CloseWorker();
};
