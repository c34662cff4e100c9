// The existing-port page whose model is chosen in two lists, a model family
// and a model of it.
#pragma once
#include "addprinterexpdlg.h"

constexpr UINT kAddPrinterExpMMTemplate = 1859;

class CAddPrinterExpMMDlg : public CAddPrinterExpDlg {
 public:
  CAddPrinterExpMMDlg() : CAddPrinterExpDlg(kAddPrinterExpMMTemplate) {}

  void DoDataExchange(CDataExchange* dx) override;
  void LayoutControls() override;
  void OnClickedNext() override;
  virtual void FillLevel1List();
  std::u16string PrinterName() const;

 protected:
  void OnShown() override;
  void OnSelchangeModel() override;

 private:
  BOOL CheckModelChosen();
};
