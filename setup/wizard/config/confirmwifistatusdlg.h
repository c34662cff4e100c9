// Asks the user to look at the printer's Wi-Fi LED, then to search again,
// to set the connection up by hand or to return to the support tools.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kConfirmWifiStatusTemplate = 207;
constexpr int kWifiStatusTitleId = 1216, kWifiStatusHintId = 1189, kWifiStatusPictureId = 1153,
              kWifiStatusRetryId = 1036, kWifiStatusManualId = 1025, kWifiStatusBackId = 1011;
constexpr UINT kWifiStatusBitmap = 313;

class CConfirmWifiStatusDlg : public CWizardPage {
 public:
  CConfirmWifiStatusDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedRetry();
  void OnClickedManual();
  void OnClickedBack();

  UXStyle::CUXStaticText m_title, m_hint;
  UXStyle::CUXButtonHelper m_btnRetry, m_btnManual;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void Leave(int next);
};
