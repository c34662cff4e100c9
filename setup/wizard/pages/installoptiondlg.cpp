/*
 * Builds the page that offers a typical or a custom installation. OnInitDialog lets the base set
 * up the dialog, then has InitControls write the texts and styles and LayoutControls set the fixed
 * positions. No handler here reads the two radio buttons back, so the choice stays within the
 * page.
 */
#include "installoptiondlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"

CInstallOptionDlg::CInstallOptionDlg() : CWizardPage(kInstallOptionTemplate) { m_bMinimized = 0; }

// Binds the member objects to the template's controls; InitControls and LayoutControls use their
// window handles, so the binding has to come first.
void CInstallOptionDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kInstallOptionNextId, m_btnNext);
  DDX_Control(dx, kInstallOptionBackId, m_btnBack);
  DDX_Control(dx, kInstallOptionAppId, m_app);
  DDX_Control(dx, kInstallOptionTitleId, m_title);
  DDX_Control(dx, kInstallOptionQuestionId, m_question);
  DDX_Control(dx, kInstallOptionTypicalTextId, m_typicalText);
  DDX_Control(dx, kInstallOptionCustomTextId, m_customText);
  DDX_Control(dx, kInstallOptionTypicalId, m_radioTypical);
  DDX_Control(dx, kInstallOptionCustomId, m_radioCustom);
}

BOOL CInstallOptionDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CInstallOptionDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionTitleId, u"IDS_INSTALL_TITLE", 600, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionQuestionId, u"IDS_STATIC_OPTION", 731, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionTypicalId, u"IDS_RADIO_TYPICAL", 664, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionTypicalTextId, u"IDS_TYPICAL_INSTALL_MSG", 804, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionCustomId, u"IDS_RADIO_CUSTOM", 654, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionCustomTextId, u"IDS_CUSTOM_INSTALL_MSG", 572, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallOptionNextId, u"IDS_BTN_NEXT", 517, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  // The band above already names the application; the empty name box
  // would only cover it.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  for (UXStyle::CUXStaticText* t : {&m_question, &m_typicalText, &m_customText}) t->SetFontSize(14);
  m_radioTypical.SetMarkImages(&m_radioTypical);
  m_radioCustom.SetMarkImages(&m_radioCustom);
  // Both buttons are set explicitly, because setting one by program does not clear the other as a
  // user's click would. Typical is the starting choice.
  m_radioTypical.SetCheck(1);
  m_radioCustom.SetCheck(0);
}

void CInstallOptionDlg::LayoutControls() {
  Place(m_app.m_hWnd, 118, 67, 200, 80);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_question.m_hWnd, 119, 200, 700, 25);
  // The explanation stands 40 units to the right of its radio button (158 against 118) and starts
  // about where the button's row ends: 264 + 24 = 288 for typical, 325 + 25 = 350 for custom. Move
  // each pair together.
  Place(m_radioTypical.m_hWnd, 118, 264, 570, 25);
  Place(m_typicalText.m_hWnd, 158, 288, 570, 35);
  Place(m_radioCustom.m_hWnd, 118, 325, 570, 25);
  Place(m_customText.m_hWnd, 158, 350, 570, 35);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
}
