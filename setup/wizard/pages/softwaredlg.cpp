#include "softwaredlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "destinationfolderex.h"
#include "app/uihelpers.h"

CSoftwareDlg::CSoftwareDlg() : CWizardPage(kSoftwareTemplate) { m_bMinimized = 0; }

void CSoftwareDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSoftwareInstallId, m_btnInstall);
  DDX_Control(dx, kSoftwareBackId, m_btnBack);
  DDX_Control(dx, kSoftwareAppId, m_app);
  DDX_Control(dx, kSoftwareTitleId, m_title);
  DDX_Control(dx, kSoftwareDocumentId, m_document);
  DDX_Control(dx, kSoftwareListId, m_list);
  DDX_Control(dx, kSoftwareDescriptionId, m_description);
  DDX_Control(dx, kSoftwareDestinationHeadingId, m_destinationHeading);
  DDX_Control(dx, kSoftwareDestinationId, m_destination);
  DDX_Control(dx, kSoftwareChangeFolderId, m_linkChangeFolder);
}

BOOL CSoftwareDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CSoftwareDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kSoftwareTitleId, u"IDS_INSTALL_TITLE", 600, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareDocumentId, u"IDS_STATIC_DOCUMENT", 710, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareListId, u"IDS_LIST_SOFTWARE", 642, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareDescriptionId, u"IDS_TEXT_DESCRIPTION", 765, language);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareChangeFolderId, u"IDS_LINK_CHANGEFOLDER", 633, language);
  std::u16string link;
  LoadLocalizedString(u"IDS_LINK_CHANGEFOLDER", 633, &link, language);
  if (!link.empty()) m_linkChangeFolder.SetText(CString(link.c_str()), FALSE);
  SetLocalizedDlgItemText(m_hWnd, kSoftwareInstallId, u"IDS_BTN_INSTALL", 512, language);
  // The heading and the folder in the user's language from the start: the
  // template's own captions are no text for the user.
  SetLocalizedDlgItemText(m_hWnd, kSoftwareDestinationHeadingId, u"IDS_TITLE_DESTINATION", 797, language);
  m_destination.SetText(CString(theApp.m_strProgramFilesDir.c_str()), FALSE);
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnInstall.SetTextFont(14, FALSE);
  m_btnInstall.SetColorScheme(1);
  m_title.SetFontSize(23);
  for (UXStyle::CUXStaticText* t : {&m_document, &m_description, &m_destinationHeading, &m_destination})
    t->SetFontSize(14);
  m_linkChangeFolder.SetFontSize(14);
  m_list.SetTextFont(14, TRUE);
}

void CSoftwareDlg::LayoutControls() {
  for (HWND w : {m_document.m_hWnd, m_list.m_hWnd, m_description.m_hWnd}) ::ShowWindow(w, SW_HIDE);
  Place(m_app.m_hWnd, 118, 67, 200, 80);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_destinationHeading.m_hWnd, 120, 250, 570, 40);
  Place(m_destination.m_hWnd, 120, 300, 900, 20);
  Place(m_linkChangeFolder.m_hWnd, 120, 330, 500, 20);
  Place(m_btnInstall.m_hWnd, 740, 480, 160, 40);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  if (!theApp.m_bMethodChosen) {
    ::ShowWindow(m_btnBack.m_hWnd, SW_HIDE);
    ::EnableWindow(m_btnBack.m_hWnd, FALSE);
  }
}

void CSoftwareDlg::OnClickedChangeFolder() {
  CDestinationFolderEx folder;
  ShowMask(TRUE);
  folder.DoModal();
  ShowMask(FALSE);
  m_destination.SetText(CString(theApp.m_strProgramFilesDir.c_str()), TRUE);
}

void CSoftwareDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  if (theApp.m_flow == 7) m_nNextDlg = PAGE_USB_INSTALL;
  else if (theApp.m_flow == 8) m_nNextDlg = PAGE_LOGICAL_PRINTER;
  SaveWindowPosition();
  OnOK();
}

void CSoftwareDlg::OnClickedInstall() {
  theApp.DoWaitCursor(1);
  if (theApp.m_flow == 7) theApp.m_flowInstall = theApp.m_bConnectionSetUp ? INSTALL_USB : UPDATE_USB;
  else if (theApp.m_flow == 8) theApp.m_flowInstall = INSTALL_ETHERNET;
  // The installation then takes the software into the folder shown here.
  theApp.m_bSoftwareConfirmed = TRUE;
  m_nNextDlg = PAGE_PROGRESS;
  SaveWindowPosition();
  OnOK();
}

BOOL CSoftwareDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
  }
  // Enter never presses Install here (nor the focused button).
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  // The skin dialog's translation: no exit question on Escape.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CSoftwareDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kSoftwareBackId: OnClickedBack(); *result = 0; return TRUE;
      case kSoftwareInstallId: OnClickedInstall(); *result = 0; return TRUE;
      default: break;
    }
  }
  if ((message == WM_COMMAND && LOWORD(wParam) == kSoftwareChangeFolderId) ||
      ((message == 1234 || message == WM_NULL) && wParam == kSoftwareChangeFolderId)) {
    OnClickedChangeFolder();
    *result = 0;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
