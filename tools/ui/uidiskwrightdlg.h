// The settings of the printer a setup disk will create: its comment, name,
// port and default choice, checked by OS kind before the writer opens.
#pragma once
#include <string>

#include "uidialog.h"

class CTzLuInst;
class CTzLuModel;

class CUIDiskwrightDlg : public CUIDialog {
 public:
  CUIDiskwrightDlg() : CUIDialog(101) {}
  ~CUIDiskwrightDlg() override;

  int m_nOS = 0;
  int m_nModelNo = 0;
  int m_nDrvType = 0;
  std::u16string m_strExistPrinter;

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code) override;
  bool OnSysCommand(WPARAM command) override;

 private:
  // The combo's ports: "PORT" or "PORT (DESCRIPTION)", the port's length as
  // item value.
  void FillPorts();
  void OnBrowse();
  bool Early() const { return m_nOS == 0 || m_nOS == 1; }

  HICON m_hIcon = nullptr;
  CTzLuInst* m_pInst = nullptr;
  CTzLuModel* m_pModel = nullptr;
};
