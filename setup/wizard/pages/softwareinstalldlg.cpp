#include "softwareinstalldlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "platform/wsprintf.h"

namespace {

const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

}  // namespace

CSoftwareInstallDlg::CSoftwareInstallDlg() : CWizardPage(kSoftwareInstallTemplate) {
  m_bMinimized = 1;
  theApp.m_bShowTestPageLink = TRUE;
}

void CSoftwareInstallDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSoftwareInstallTitleId, m_title);
  DDX_Control(dx, kSoftwareInstallTextId, m_text);
  DDX_Control(dx, kSoftwareInstallBackId, m_btnBack);
  m_vecSoftwareButtons.clear();
  for (int k = 0; k < 5; ++k) {
    DDX_Control(dx, kSoftwareButtonIds[k], m_buttons[k]);
    m_vecSoftwareButtons.push_back(&m_buttons[k]);
  }
}

std::u16string CSoftwareInstallDlg::EntryPath(const SOFTWARE_ENTRY& entry, int language) {
  if (entry.vecPaths.empty()) return {};
  std::u16string path = entry.vecPaths.front().strValue;
  for (size_t i = 1; i < entry.vecPaths.size(); ++i)
    if (entry.vecPaths[i].nLangID == language) path = entry.vecPaths[i].strValue;
  return path;
}

BOOL CSoftwareInstallDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kSoftwareButtonIds[0];
  UpdateData(FALSE);
  return TRUE;
}

void CSoftwareInstallDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  if (const CModelSetting* model = FirstModel()) {
    const size_t count = std::min<size_t>(model->m_vecSoftware.size(), 5);
    for (size_t k = 0; k < count; ++k) {
      std::u16string key = model->m_vecSoftware[k].strName;
      for (char16_t& c : key)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      SetLocalizedDlgItemText(m_hWnd, kSoftwareButtonIds[k], u"IDS_BUTTON_SOFTWARE_" + key, 1789, language);
      m_buttons[k].SetTextFont(14, FALSE);
      m_buttons[k].SetColorScheme(0);
    }
  }
  SetLocalizedDlgItemText(m_hWnd, kSoftwareInstallTitleId, u"IDS_STATIC_DLG_TLT_INSTALL_SOFTWARE", 690, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareInstallTextId, u"IDS_STATIC_SELECT_TAP_SOFTWARE_TOBE_INSTALL", 735,
                          language);
  m_title.SetFontSize(23);
  m_text.SetFontSize(16, TRUE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CSoftwareInstallDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  const LANGID language = GetPageLanguage();
  const int width = language == 1041 ? 300 : 280;
  int y = 240;
  if (const CModelSetting* model = FirstModel()) {
    const size_t count = std::min<size_t>(model->m_vecSoftware.size(), 5);
    for (size_t k = 0; k < count; ++k) {
      const SOFTWARE_ENTRY& entry = model->m_vecSoftware[k];
      const bool forLanguage = std::any_of(entry.vecPaths.begin(), entry.vecPaths.end(), [&](const LANG_VALUE& v) {
        return v.nLangID == language || v.nLangID == 0;
      });
      if (!forLanguage || !FileExistsInProgramFolder(EntryPath(entry, language))) continue;
      Place(m_buttons[k].m_hWnd, 119, y, width, 40);
      ::ShowWindow(m_buttons[k].m_hWnd, SW_SHOW);
      ::EnableWindow(m_buttons[k].m_hWnd, TRUE);
      y += 55;
    }
  }
  Place(m_text.m_hWnd, 119, 200, 420, 20);
}

void CSoftwareInstallDlg::OnClickedSoftwareEntry(int index) {
  const CModelSetting* model = FirstModel();
  if (!model || index < 0 || static_cast<size_t>(index) >= model->m_vecSoftware.size()) return;
  ExecuteAsAdministrator(EntryPath(model->m_vecSoftware[static_cast<size_t>(index)], GetPageLanguage()), u"");
}

void CSoftwareInstallDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  m_nNextDlg = PAGE_MAIN_MENU;
  SaveWindowPosition();
  OnOK();
}

BOOL CSoftwareInstallDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kSoftwareInstallBackId) {
      OnClickedBack();
      *result = 0;
      return TRUE;
    }
    for (int k = 0; k < 5; ++k)
      if (id == kSoftwareButtonIds[k]) {
        OnClickedSoftwareEntry(k);
        *result = 0;
        return TRUE;
      }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
