// Shown when more than one printer is on the USB cable: waits until the
// others are gone.
#pragma once
#include "config/connecttemplatedlg.h"

constexpr UINT kDisconnectTemplate = 214;
constexpr int kDisconnectTitleId = 1200, kDisconnectHintId = 1191, kDisconnectPictureId = 1190;

class CDisconnectDlg : public CConnectTemplateDlg {
 public:
  CDisconnectDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;

  UXStyle::CUXStaticText m_title, m_hint;
  UXStyle::CUXButtonImage m_btnBack;
};
