// After the WPS buttons: how to read the printer's Wi-Fi LED, then on to
// the installation, back to WPS, or the manual setup over a USB cable.
#pragma once
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kWirelessConnectionTemplate = 245;
constexpr int kWirelessTitleId = 1213, kWirelessMessageId = 1255, kWirelessManualId = 1025, kWirelessNextId = 1027,
              kWirelessBackId = 1011;

class CWirelessConnectionDlg : public CWizardPage {
 public:
  CWirelessConnectionDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedNext();
  void OnClickedManual();
  void OnClickedBack();
  // The LED instructions in a language.
  static std::u16string Message(LANGID language);

  UXStyle::CUXStaticText m_title, m_message;
  UXStyle::CUXButtonHelper m_btnManual, m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void Leave(int next);
};
