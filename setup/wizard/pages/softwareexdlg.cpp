#include "softwareexdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"

CSoftwareExDlg::CSoftwareExDlg() : CWizardPage(kSoftwareExTemplate) { m_bMinimized = 0; }

void CSoftwareExDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSoftwareExAppId, m_app);
  DDX_Control(dx, kSoftwareExTitleId, m_title);
  DDX_Control(dx, kSoftwareExDocumentId, m_document);
  DDX_Control(dx, kSoftwareExDescriptionId, m_description);
  DDX_Control(dx, kSoftwareExOkId, m_btnOK);
  DDX_Control(dx, kSoftwareExBackId, m_btnBack);
  DDX_Control(dx, kSoftwareExListId, m_list);
}

BOOL CSoftwareExDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CSoftwareExDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kSoftwareExTitleId, u"IDS_INSTALL_TITLE", 600, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareExDocumentId, u"IDS_STATIC_DOCUMENT", 710, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareExDescriptionId, u"IDS_TEXT_DESCRIPTIONEX", 766, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareExOkId, u"IDS_BTN_OK", 518, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnOK.SetTextFont(14, FALSE);
  m_btnOK.SetColorScheme(1);
  m_app.SetFontSize(50);
  // Its caption is empty: shown, it would only blank a piece of the band.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  m_document.SetFontSize(14);
  m_description.SetFontSize(14);
}

void CSoftwareExDlg::LayoutControls() {
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnOK.m_hWnd, 740, 480, 160, 40);
  Place(m_app.m_hWnd, 118, 67, 200, 80);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_document.m_hWnd, 120, 200, 700, 20);
  Place(m_list.m_hWnd, 120, 221, 592, 120);
  Place(m_description.m_hWnd, 120, 345, 680, 20);
}
