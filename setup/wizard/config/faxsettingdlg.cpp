#include "faxsettingdlg.h"

#include "app/setuputilityapp.h"

void CFAXSettingDlg::OnShowWindow(BOOL show) {
  if (!show) return;
  SelectCurrentFaxSettings();
  FocusControl(kFaxNextId);
}

void CFAXSettingDlg::OnClickedNext() {
  UpdateData(TRUE);
  if (!ValidateFaxInput()) return;
  SaveFaxSettings();
  theApp.DoWaitCursor(1);
  Leave(PAGE_CONFIRM_CONFIG);
}

BOOL CFAXSettingDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CFAXSettingTemplateDlg::OnWndMsg(message, wParam, lParam, result);
    OnShowWindow(static_cast<BOOL>(wParam));
    return handled;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kFaxNextId: OnClickedNext(); *result = 0; return TRUE;
      case kFaxBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CFAXSettingTemplateDlg::OnWndMsg(message, wParam, lParam, result);
}
