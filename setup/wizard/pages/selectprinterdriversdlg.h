// The page on which the user chooses the printer drivers, the scanner
// driver and the Stockwatch software for the printers chosen before: one
// box per driver the printers' models offer, a sensible preselection, an
// information button naming the printers a driver will not reach, and on
// Install the choice as a driver mask for the later pages.
#pragma once
#include <array>
#include <string>

#include "config/modelsetting.h"
#include "config/pluginrecords.h"
#include "imagebuttonex.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

constexpr UINT kDriversTemplate = 426;

// One driver box: its control, its bit, its text and its information button.
struct DriverBox {
  int id;
  DWORD bit;
  const char16_t* name;
  UINT textId;
  int infoId;
};
// The boxes in the order they are stacked on the page (the scanner box last).
extern const std::array<DriverBox, 14> kDriverBoxes;

class CSelectPrinterDriversDlg : public CWizardPage {
 public:
  CSelectPrinterDriversDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void ComputeAvailableDrivers();
  void UpdateInstallButton();
  void OnBnClickedInstall();
  void OnBnClickedBack();
  void OnDriverCheckChanged(int id);
  void OnBnClickedStockwatch();
  void SetupNotInstalledTips(DWORD available);
  // The chosen printers that a driver will not reach, one model a line.
  std::u16string NotInstalledList(DWORD bit) const;

  CImageButtonEx m_btnBack;
  UXStyle::CUXButtonHelper m_btnInstall;
  UXStyle::CUXStaticText m_title, m_notice, m_titleSoftware, m_noticeSoftware, m_printerDrivers, m_scanDrivers,
      m_scanDisabled, m_software;
  UXStyle::CStdCheckBox m_boxes[14];
  UXStyle::CUXButtonImage m_info[13];
  UXStyle::CStdCheckBox m_checkStockwatch;
  UXStyle::CUXToolTip m_toolTip;

  DWORD m_dwSelectedDrivers = 0;
  DWORD m_dwAvailableDrivers = 0;
  BOOL m_bDirectInstall = TRUE;
  BOOL m_bSysMinimized = FALSE;

 private:
  CModelSetting* FirstModel() const;
  BOOL StockwatchExists() const;
  BOOL ScannerTest(const CModelSetting& model) const;
  BOOL ScannerAvailable() const;
  void Check(int index, BOOL on);
  int IndexOf(int id) const;
};
