// The confirmation before the model's software is installed: the folder it
// goes to, a link to change it, and Install, which goes on to the progress
// page with the road's installation kind.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxhyperlink.h"
#include "uxlistctrl.h"
#include "uxstatictext.h"

constexpr UINT kSoftwareTemplate = 241;
constexpr int kSoftwareInstallId = 1023, kSoftwareBackId = 1011, kSoftwareAppId = 1297, kSoftwareTitleId = 1101,
              kSoftwareDocumentId = 1217, kSoftwareListId = 1146, kSoftwareDescriptionId = 1263,
              kSoftwareDestinationHeadingId = 1298, kSoftwareDestinationId = 1125, kSoftwareChangeFolderId = 1123;

class CSoftwareDlg : public CWizardPage {
 public:
  CSoftwareDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedBack();
  void OnClickedInstall();
  void OnClickedChangeFolder();

  UXStyle::CUXButtonHelper m_btnInstall;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXStaticText m_app, m_title, m_document, m_description, m_destinationHeading, m_destination;
  UXStyle::CUXListCtrl m_list;
  UXStyle::CUXHyperLink m_linkChangeFolder;
};
