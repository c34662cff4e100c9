// The add-printer page with one model list (shown with more than one
// model), the address-information choice of a web package without models,
// and the silent run.
#pragma once
#include "addprintertemplatedlg.h"

constexpr UINT kAddPrinterTemplate = 202;

class CAddPrinterDlg : public CAddPrinterTemplateDlg {
 public:
  CAddPrinterDlg() : CAddPrinterTemplateDlg(kAddPrinterTemplate) {}
  void DoDataExchange(CDataExchange* dx) override;
};
