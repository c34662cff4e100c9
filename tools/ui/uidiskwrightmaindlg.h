// The setup-disk tool's main dialog: the installed printers of supported
// models; Create checks the printer's name, comment and driver version, then
// opens the settings dialog. It ends by Exit or its close box only.
#pragma once
#include "uidialog.h"

class CTzLuInst;
class CTzLuModel;

class CUIDiskwrightMainDlg : public CUIDialog {
 public:
  CUIDiskwrightMainDlg() : CUIDialog(129) {}
  int m_nOS = 0;

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code) override;

 private:
  // The version check; true when the media's driver is the installed one's.
  bool CheckVersion();

  CTzLuInst* m_pInst = nullptr;
  CTzLuModel* m_pModel = nullptr;
};
