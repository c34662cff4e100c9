// The page that asks how the printer is connected (USB, network or an
// existing port) and, with the plug-in's answer on older drivers, picks
// the page that follows.
#pragma once
#include <string>
#include <vector>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kLauncherTemplate = 249;
constexpr int kLauncherTitleId = 1268, kLauncherUsbId = 1166, kLauncherUsbTextId = 1151, kLauncherNetworkId = 1165,
              kLauncherNetworkTextId = 1150, kLauncherPortId = 1852, kLauncherPortTextId = 1853, kLauncherNextId = 1027,
              kLauncherBackId = 1011;

class CLauncherDlg : public CWizardPage {
 public:
  CLauncherDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedRadio(int id);
  void OnClickedBack();
  void OnClickedNext();
  // 1 USB, 2 network, 3 existing port; the page that follows.
  int ProcessSelectMethod(int method);
  // The add-printer page for an existing port.
  static int CheckAddPrinterDlg();
  // The models the installed printers name (not at their start), else the first supported one.
  static std::vector<std::u16string> CandidateModels();

  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXStaticText m_title, m_textUsb, m_textNetwork, m_textPort;
  UXStyle::CStdRadioButton m_radioUsb, m_radioNetwork, m_radioPort;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  BOOL UsbOffered() const;
  int CheckedRadio() const;
  void FocusControl(int id);
};
