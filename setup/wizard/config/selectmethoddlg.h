// The configuration roads' question whether the printer is on the network
// now. Yes leads to the network printer selection; no means a USB cable:
// the page selects the USB printer and fetches what the next page needs
// (the IP mode lists, the fax lists and current fax settings, or whether
// the printer has a wireless module).
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kSelectMethodTemplate = 238;
constexpr int kSelectMethodNextId = 1027, kSelectMethodNetworkId = 1164, kSelectMethodUsbId = 1171,
              kSelectMethodTitleId = 1178, kSelectMethodQuestionId = 1225, kSelectMethodBackId = 1011;

class CSelectMethodDlg : public CWizardPage {
 public:
  CSelectMethodDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedNext();
  void OnClickedBack();

  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CStdRadioButton m_radioNetwork, m_radioUsb;
  UXStyle::CUXStaticText m_title, m_question;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  BOOL NetworkChecked() const;
  void FocusControl(int id);
  void Leave(int next);
  void NextWireless();
  void NextFax();
  void NextIp();
  // The message box of one text and an OK button.
  void ShowNotGet();
};
