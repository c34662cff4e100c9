// The typical-or-custom choice for the software. It only shows the choice:
// its Next and Back do nothing, and the page is left through the exit
// question alone.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kInstallOptionTemplate = 227;
constexpr int kInstallOptionNextId = 1027, kInstallOptionBackId = 1011, kInstallOptionAppId = 1297,
              kInstallOptionTitleId = 1101, kInstallOptionQuestionId = 1234, kInstallOptionTypicalTextId = 1302,
              kInstallOptionCustomTextId = 1069, kInstallOptionTypicalId = 1170, kInstallOptionCustomId = 1161;

class CInstallOptionDlg : public CWizardPage {
 public:
  CInstallOptionDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;

  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXStaticText m_app, m_title, m_question, m_typicalText, m_customText;
  UXStyle::CUXRadioButton m_radioTypical, m_radioCustom;
};
