// The add-printer page whose model is chosen in two lists, a model family
// and a model of it, from the configuration's model levels. It has no
// address-information choice and no silent run.
#pragma once
#include "addprintertemplatedlg.h"

constexpr UINT kAddPrinterMMTemplate = 1830;

class CAddPrinterMMDlg : public CAddPrinterTemplateDlg {
 public:
  CAddPrinterMMDlg() : CAddPrinterTemplateDlg(kAddPrinterMMTemplate) {}
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void LayoutControls() override;
  void ResetPortType() override;
  virtual void FillLevel1List();
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnClickedNext() override;
  void OnSelchangeLevel1();
  void OnSelchangeLevel2();
  // The model name of the two lists' texts.
  std::u16string TwoLevelName() const;
  std::u16string PrinterName() const override;

 protected:
  BOOL HasModelRows() const override { return TRUE; }
  BOOL HasAddressInfo() const override { return FALSE; }
  void OnShown() override;

 private:
  void FillTwoLevelPortTypes();
  BOOL CheckModelChosen();
};
