// The fax road's settings page: shows the printer's current fax settings
// each time it is shown; Next checks and stores them and goes to the
// confirmation.
#pragma once
#include "config/faxsettingtemplatedlg.h"

class CFAXSettingDlg : public CFAXSettingTemplateDlg {
 public:
  CFAXSettingDlg() = default;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnShowWindow(BOOL show);
  void OnClickedNext();
};
