// "Printer Found": the printer the quick setup's search found over WPS or
// USB, and what one click will install (drivers, scanner driver, software,
// an optional Stockwatch); in the wireless change of the support tools it
// confirms the printer and proposes a printer name not taken yet.
#pragma once
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kPrinterFoundTemplate = 229;
constexpr int kFoundTitleId = 1203, kFoundPrinterId = 1747, kFoundConnectId = 1185, kFoundConnect2Id = 1187,
              kFoundGuideId = 1238, kFoundListId = 1239, kFoundUnused1Id = 1240, kFoundUnused2Id = 1241,
              kFoundUnused3Id = 1244, kFoundStockwatchId = 1872, kFoundOtherAPId = 1021, kFoundInstallId = 1027,
              kFoundCancelId = 1012, kFoundBackId = 1011;

// What the quick setup installs for the first model, a line each.
std::u16string QuickSetupInstallList(LANGID language);
// Whether the quick setup installs the first model's scanner driver.
BOOL QuickSetupInstallsScanner();
// 0 for a printer name that may be created; 1 for a malformed one, 2 for
// one an installed printer or share already has.
int ValidatePrinterName(const std::u16string& name);

class CPrinterFoundDlg : public CWizardPage {
 public:
  CPrinterFoundDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedInstallNow();
  void OnClickedBack();
  void OnClickedOtherAccessPoint();
  void OnClickedStockwatch();

  std::u16string m_strProposedName;
  UXStyle::CUXStaticText m_title, m_printer, m_connect, m_connect2, m_guide, m_list;
  UXStyle::CStdCheckBox m_checkStockwatch;
  UXStyle::CStdHyperLink m_linkOtherAP;
  UXStyle::CUXButtonHelper m_btnInstall, m_btnCancel;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  BOOL QuickSetup() const;
  void SetConnectionLine(const std::u16string& line, int points);
};
