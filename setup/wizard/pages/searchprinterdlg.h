// "Searching for Printer": the quick setup's search, and the wireless change
// of the support tools. One worker asks the plug-in in stages (WPS static
// PIN when the PC has a wireless profile, then the network, then USB), or
// looks for the printer just configured by its MAC address; the page shows
// a bar meanwhile and leaves for the page that fits what was found.
#pragma once
#include <string>

#include "config/inifile.h"
#include "config/pluginrecords.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kSearchPrinterTemplate = 234;
constexpr int kSearchTitleId = 1209, kSearchProgressId = 1175, kSearchBackId = 1011;
constexpr UINT_PTR kSearchTimer = 101;

constexpr UINT WM_SEARCH_NOT_FOUND = 1334;
constexpr UINT WM_SEARCH_WIRELESS_DONE = 1336;
constexpr UINT WM_SEARCH_NETWORK_DONE = 1338;
constexpr UINT WM_SEARCH_USB_DONE = 1340;
constexpr UINT WM_SEARCH_IGNORED = 1341;
constexpr UINT WM_SEARCH_CONFIGURED_DONE = 1342;
constexpr LPARAM kSearchFound = 254, kSearchNotFound = 255;
// The WPS stage ended without a printer, in the wireless change.
constexpr LPARAM kSearchNoWirelessTarget = 2;


class CSearchPrinterDlg : public CWizardPage {
 public:
  CSearchPrinterDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnConfirmExitBegin() override;
  void OnConfirmExitEnd(int button) override;

  // The staged search and the search for the configured printer; each posts
  // its end message to the page.
  static void SearchPrinterThreadProc(CWizardPage& page);
  static void FindConfiguredPrinterThreadProc(CWizardPage& page);

  int m_nTimeOut = kDefaultSearchSeconds;
  BOOL m_bPaused = FALSE;
  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void StartSearchThread();
  void OnTimer();
  void FillProgressBar();
  void WaitForSearch();
  void Leave(int next);
  void OnSearchNotFound();
  void OnWirelessSearchDone(WPARAM count, LPARAM result);
  void OnNetworkSearchDone(WPARAM count);
  void OnUSBSearchDone();
  void OnConfiguredPrinterSearchDone(LPARAM result);
};
