#include "standinpage.h"

#include <string>

#include "app/setuputilityapp.h"
#include "platform/winthread.h"

BOOL CStandInPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"page %d not built", m_nCode);
  const std::string text = "page " + std::to_string(m_nCode) + " not built";
  SetDlgItemTextW(m_hWnd, kStandInTextId, std::u16string(text.begin(), text.end()).c_str());
  m_nNextDlg = 0;
  if (theApp.m_bSilentMode) m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  return TRUE;
}

LRESULT CStandInPage::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  theApp.SetResultCode(1603);
  m_nNextDlg = 0;
  EndDialog(IDOK);
  return 0;
}
