// How the printer joins the wireless network: set up over a USB cable, or
// with the WPS push buttons of printer and router.
#pragma once
#include "imagebuttonex.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kSelectWirelessTemplate = 1506;
constexpr int kSelectWirelessAppId = 1297, kSelectWirelessTitleId = 1500, kSelectWirelessUsbId = 1501,
              kSelectWirelessWpsId = 1502, kSelectWirelessBackId = 1011;

class CSelectWirelessConnectionDlg : public CWizardPage {
 public:
  CSelectWirelessConnectionDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedWithUSBCable();
  void OnClickedUsingWPS();
  void OnClickedBack();

  UXStyle::CUXStaticText m_app, m_title;
  CImageButtonEx m_btnUsb, m_btnWps;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void Leave(int next);
};
