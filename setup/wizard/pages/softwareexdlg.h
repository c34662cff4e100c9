// A display page for the documentation and descriptions of the software,
// with no forward action: it is left only through the exit question.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxlistctrl.h"
#include "uxstatictext.h"

constexpr UINT kSoftwareExTemplate = 254;
constexpr int kSoftwareExAppId = 1297, kSoftwareExTitleId = 1101, kSoftwareExDocumentId = 1217,
              kSoftwareExDescriptionId = 1264, kSoftwareExOkId = 1029, kSoftwareExBackId = 1011,
              kSoftwareExListId = 1147;

class CSoftwareExDlg : public CWizardPage {
 public:
  CSoftwareExDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;

  UXStyle::CUXStaticText m_app, m_title, m_document, m_description;
  UXStyle::CUXButtonHelper m_btnOK;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXListCtrl m_list;
};
