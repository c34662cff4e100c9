// Asks the user to connect the USB cable and waits until one printer is on
// it (the fax road takes the first of several).
#pragma once
#include "config/connecttemplatedlg.h"

constexpr UINT kUsbConnectTemplate = 208;
constexpr int kUsbConnectTitleId = 1196, kUsbConnectHintId = 1248, kUsbConnectPictureId = 1154;

class CConnectDlg : public CConnectTemplateDlg {
 public:
  CConnectDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;

  UXStyle::CUXStaticText m_title, m_hint;
  UXStyle::CUXButtonImage m_btnBack;
};
