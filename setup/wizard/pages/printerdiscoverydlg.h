// The page on which the user picks the network printers to install: it
// searches as it opens, lists the hits of the configured models with check
// marks, searches again on Refresh or with a community name, leads to the
// add-printer pages, and on Install chooses the driver page, the printer
// names or the progress page. A silent run starts here and decides from
// the command line alone.
#pragma once
#include <map>
#include <string>

#include "app/mylistctrl.h"
#include "app/waitdlg.h"
#include "config/modelsetting.h"
#include "config/pluginrecords.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

constexpr UINT kDiscoveryTemplate = 215;

class CPrinterDiscoveryDlg : public CWizardPage {
 public:
  CPrinterDiscoveryDlg();
  ~CPrinterDiscoveryDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnConfirmExitEnd(int button) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnBnClickedInstall();
  void OnBnClickedBack();
  void OnBnClickedMainMenu();
  void OnBnClickedRefresh();
  void OnBnClickedInstallStockwatch();
  void OnAddPrinter();
  void OnCheckCommunity();
  LRESULT OnDiscoverBegin(WPARAM, LPARAM);
  LRESULT OnDiscoverEnd(WPARAM rows, LPARAM found);
  // The control after (or before) `from` in the page's Tab cycle.
  int GetNextTabControl(int from, BOOL backwards) const;

  UXStyle::CUXStaticText m_title;
  CMyListCtrl m_listPrinters;
  UXStyle::CUXButtonImage m_btnRefresh;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXButtonHelper m_btnInstall;
  UXStyle::CUXButtonHelper m_btnMainMenu;
  UXStyle::CStdHyperLink m_linkAddPrinter;
  UXStyle::CStdHyperLink m_linkAddPrinter1;
  UXStyle::CUXStaticText m_textOr;
  UXStyle::CStdHyperLink m_linkCommunity;
  UXStyle::CUXStaticText m_guideNetwork;
  UXStyle::CUXStaticText m_guide;
  UXStyle::CUXStaticText m_driverList;
  UXStyle::CUXStaticText m_scanDriver;
  UXStyle::CUXStaticText m_addition;
  UXStyle::CStdCheckBox m_checkStockwatch;
  UXStyle::CUXToolTip m_toolTip;

  BOOL m_bSearching = FALSE;
  CWaitDlg* m_pWaitDlg = nullptr;
  CString m_strWaitText;
  BOOL m_bCustomTabOrder = FALSE;
  CString m_strRefresh;

 private:
  CModelSetting* FirstModel() const;
  BOOL StockwatchExists(const CModelSetting* model) const;
  int Message(std::u16string_view name, UINT id, std::u16string_view title = u"", UINT titleId = 0);
  void StartSearch(BOOL ex);
  void DriverChoiceShortcut();
  void SilentDecision(const WIZARD_TARGET& target, const CModelSetting* last);
  void Leave(int next);
  BOOL IsPointOnLink(const UXStyle::CStdHyperLink& link, POINT screen) const;
  void MoveFocusTo(int id, BOOL backwards);
  std::u16string QuickSetupText() const;
  void SetLinkText(UXStyle::CStdHyperLink& link, const std::u16string& text);
  // The text each link was given, with its link part marked.
  std::map<int, std::u16string> m_linkTexts;
};
