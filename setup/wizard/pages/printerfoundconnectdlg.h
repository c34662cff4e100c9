// Hands the PC's wireless profile to the printer the search found: selects
// it in the plug-in, sends the profile, waits for the printer to restart
// its interface and has it apply the settings, with a bar running and no
// way out. Success searches for the configured printer again (or ends the
// wireless setting of the support tools); failure tells so and returns.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "platform/winmodule.h"
#include "uxbutton.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kPrinterFoundConnectTemplate = 230;
constexpr int kConnectTitleId = 1188, kConnectProgressId = 1160, kConnectCancelId = 1068;
constexpr UINT WM_CONNECT_DONE = 0x540;
constexpr LPARAM kConnectSucceeded = 254, kConnectFailed = 255;
constexpr UINT_PTR kConnectTimer = 202;

// The first model's restart wait in seconds, kept to 0 .. 600 (a missing
// value reads -1000).
int PrinterRestartSeconds();

class CPrinterFoundConnectDlg : public CWizardPage {
 public:
  CPrinterFoundConnectDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Nothing leaves this page but the worker's outcome.
  void OnOK() override {}
  void OnCancel() override {}
  void ConfirmExit() override {}

  void OnTimer(UINT_PTR id);
  LRESULT OnConnectDone(LPARAM outcome);
  void FillProgressBar();
  // The worker: profile, wait, "Send Settings"; posts WM_CONNECT_DONE.
  static void ConnectThreadProc(CWizardPage& page);

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  UXStyle::CUXButtonHelper m_btnCancel;
  int m_nTimeOut = 0;
  BOOL m_bShown = FALSE;

 private:
  void SetUpBar();
  void Leave(int next);
};

// Stops the PC's hosted network through the WLAN library; FALSE when the
// library lacks it or the WLAN client is older than version 2.
BOOL ForceStopHostedNetwork(HMODULE wlan);
