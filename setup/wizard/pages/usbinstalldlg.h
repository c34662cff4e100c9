// The plug-and-play installation over a USB cable: the page asks the user to
// connect the printer, asks the plug-in for a printer on USB when the main
// button is pressed, and chooses the next step from the found model. A
// silent run takes the port (and the driver type) from the command line.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kUsbInstallTemplate = 243;
constexpr int kUsbTitleId = 1303, kUsbManualId = 1155, kUsbNextId = 1027, kUsbBackId = 1011;
constexpr size_t kUsbPortNameLimit = 40;

// The wizard's one USB lock, a recursive mutex: its owner may take it again.
HANDLE WizardUsbMutex();

class CUSBInstallDlg : public CWizardPage {
 public:
  CUSBInstallDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;

  void OnClickedNext();
  void OnClickedBack();
  // One installable driver of the first model, and models listed.
  static BOOL IsSingleDriverCase();

  CString m_strModelName, m_strPortName;
  UXStyle::CUXStaticText m_title, m_manual;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  // The first device on USB, recorded and handed to the plug-in; FALSE without one.
  BOOL FetchDevice();
  void ChooseFromModel();
  void DecideSilent(BOOL found);
};
