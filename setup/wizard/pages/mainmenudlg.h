// The wizard's start page: the quick setup of the first model, the driver
// installation and the software installation, a link to the support tools
// and, where the medium has no USB installation of its own, a link to the
// manual for a USB connection. The installation roads go on elevated.
#pragma once
#include <string>

#include "config/modelsetting.h"
#include "imagebuttonex.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxhyperlink.h"
#include "uxstatictext.h"

constexpr UINT kMainMenuTemplate = 225;
constexpr int kMenuSetupId = 1034, kMenuDriverId = 1019, kMenuSoftwareId = 1014, kMenuHeadingId = 1233,
              kMenuLineId = 1219, kMenuSupportToolsId = 1143, kMenuManualUsbId = 1810;

class CMainMenuDlg : public CWizardPage {
 public:
  CMainMenuDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedSetup();
  void OnClickedDriver();
  void OnClickedSoftware();
  void OnClickedSupportTools();
  void OnClickedManualSetupUSB();

  // The contents list drawn on the quick-setup button: the drivers and
  // software of the first model's quick setup.
  std::u16string QuickSetupContents() const;
  // The manual for a USB connection as an existing absolute path; empty when none.
  std::u16string ManualSetupUSBPath() const;

  CImageButtonEx m_btnSetup, m_btnDriver, m_btnSoftware;
  UXStyle::CUXStaticText m_heading, m_line;
  UXStyle::CStdHyperLink m_linkSupportTools;
  UXStyle::CUXHyperLink m_linkManualUSB;

  BOOL m_bBusy = FALSE;
  int m_nFocusId = 0;

 private:
  const CModelSetting* FirstModel() const;
};
