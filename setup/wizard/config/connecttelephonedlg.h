// The fax road's first page: the user connects the telephone line. Next
// finds the printer by the first model's connections, reads its fax lists
// once a run and its current fax settings on every pass, and goes to the
// fax settings page; Back returns to the menu that started the road.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kConnectTelephoneTemplate = 209;
constexpr int kTelephoneAppId = 1297, kTelephoneTitleId = 1195, kTelephoneNextId = 1027, kTelephoneBackId = 1011,
              kTelephonePictureId = 1002;

class CConnectTelephoneDlg : public CWizardPage {
 public:
  CConnectTelephoneDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedNext();
  void OnClickedBack();

  UXStyle::CUXStaticText m_app, m_title;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void Leave(int next);
  void ShowNotGet();
};
