// The notice on the USB road that an older driver of the model is
// installed, with Update only.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kPersonalUpdateTemplate = 228;
constexpr int kPersonalUpdateUpdateId = 1035, kPersonalUpdateBackId = 1011, kPersonalUpdateTitleId = 1261,
              kPersonalUpdateNoticeId = 1266, kPersonalUpdateTextId = 1262;

class CPersonalUpdateDlg : public CWizardPage {
 public:
  CPersonalUpdateDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedBack();
  void OnClickedUpdate();

  UXStyle::CUXButtonHelper m_btnUpdate;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXStaticText m_title, m_notice, m_text;
};
