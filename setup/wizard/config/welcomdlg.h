// The first page of the configuration roads: which of the printer's
// settings to change (IP address, wireless network or fax). It sets the
// flow and, for a model reached one way only, the connection kind; a
// USB-only model's printer is chosen here before the page moves on.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kWelcomTemplate = 244;
constexpr int kWelcomAppId = 1297, kWelcomHeadingId = 1183, kWelcomInstructionId = 1240, kWelcomNextId = 1027,
              kWelcomIpId = 1163, kWelcomFaxId = 1162, kWelcomWirelessId = 1172, kWelcomIpTextId = 1181,
              kWelcomWirelessTextId = 1184, kWelcomFaxTextId = 1180, kWelcomBackId = 1011;

class CWelcomDlg : public CWizardPage {
 public:
  CWelcomDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedRadio(int id);
  void OnShow();
  void OnClickedNext();

  UXStyle::CUXStaticText m_app, m_heading, m_instruction;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXRadioButton m_radioIp, m_radioFax, m_radioWireless;
  UXStyle::CUXStaticText m_textIp, m_textWireless, m_textFax;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  // The choices the model offers and the ways it is reached.
  struct Offer {
    BOOL ip = FALSE, wireless = FALSE, fax = FALSE, usb = FALSE, network = FALSE;
  };
  static Offer ModelOffer();
  // The checked choice in the order IP, wireless, fax; 0 when none.
  int CheckedChoice() const;
  void FocusControl(int id);
  void Leave(int next);
  // Selects the USB printer; FALSE when none is connected (the connect page follows).
  BOOL SelectUsbPrinter();
  void NextIp(const Offer& offer);
  void NextWireless(const Offer& offer);
};
