/*
 * Lets the user choose between updating the driver already present and installing again, and sends
 * each choice down its own road. Choose keeps the two radios, the focus and the main button's
 * label in step for mouse clicks and arrow keys alike. OnClickedNext reads the checked radio and
 * stores the outcome in theApp and m_nNextDlg: the progress page for an update, an add-printer or
 * discovery page for an installation. It builds on the install kind in theApp.m_flowInstall and
 * shares CheckAddPrinterDlg with the launcher page.
 */
#include "localupdatedlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "launcherdlg.h"
#include "app/uihelpers.h"

CLocalUpdateDlg::CLocalUpdateDlg() : CWizardPage(kLocalUpdateTemplate) {
  m_bMinimized = 0;
  m_bFocusOnEveryActivation = TRUE;
}

void CLocalUpdateDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kLocalUpdateTitleId, m_title);
  DDX_Control(dx, kLocalUpdateTextId, m_text);
  DDX_Control(dx, kLocalUpdateMainId, m_btnMain);
  DDX_Control(dx, kLocalUpdateBackId, m_btnBack);
  DDX_Control(dx, kLocalUpdateUpdateId, m_radioUpdate);
  DDX_Control(dx, kLocalUpdateInstallId, m_radioInstall);
}

BOOL CLocalUpdateDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The two calls use the handles of the control members, so they follow the base class's set-up.
  InitControls();
  LayoutControls();
  ::SendMessageW(m_radioUpdate.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
  m_nFocusCtrlID = kLocalUpdateMainId;
  return TRUE;
}

void CLocalUpdateDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kLocalUpdateTitleId, u"IDS_TEXT_ALREADYINSTALL", 763, language);
  SetLocalizedDlgItemText(m_hWnd, kLocalUpdateTextId, u"IDS_TEXT_SIDEBAR_MSG", 794, language);
  SetLocalizedDlgItemText(m_hWnd, kLocalUpdateUpdateId, u"IDS_CHECK_UPDATE", 533, language);
  SetLocalizedDlgItemText(m_hWnd, kLocalUpdateInstallId, u"IDS_CHECK_INSTALL", 527, language);
  // The main button starts with the update label because OnInitDialog checks the update radio;
  // Choose changes the label when the choice changes.
  SetLocalizedDlgItemText(m_hWnd, kLocalUpdateMainId, u"IDS_BTN_UPDATE", 522, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  ::InvalidateRect(m_btnBack.m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_btnBack.m_hWnd);
  m_btnMain.SetTextFont(14, FALSE);
  m_btnMain.SetColorScheme(1);
  m_title.SetFontSize(23);
  m_text.SetFontSize(14);
  m_radioUpdate.SetFontHeight(19);
  m_radioInstall.SetFontHeight(19);
}

void CLocalUpdateDlg::LayoutControls() {
  // The main button sits 70 pixels higher than on the other pages.
  Place(m_btnMain.m_hWnd, 740, 410, 160, 40);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_text.m_hWnd, 120, 200, 900, 50);
  Place(m_radioUpdate.m_hWnd, 120, 255, 400, 22);
  Place(m_radioInstall.m_hWnd, 120, 315, 400, 22);
}

// Whatever is not a checked update radio counts as install, so unlike the launcher's version this
// one has no "none" answer.
int CLocalUpdateDlg::CheckedRadio() const {
  return ::SendMessageW(m_radioUpdate.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? kLocalUpdateUpdateId
                                                                                 : kLocalUpdateInstallId;
}

void CLocalUpdateDlg::FocusControl(int id) {
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

// The one place where the choice changes. It writes both check states, so one radio is set and the
// other cleared; `name` and `id` are the main button's new label, "update" for one road and "next"
// for the other.
void CLocalUpdateDlg::Choose(int radio, const char16_t* name, UINT id) {
  SetLocalizedDlgItemText(m_hWnd, kLocalUpdateMainId, name, id, GetPageLanguage());
  ::InvalidateRect(m_btnMain.m_hWnd, nullptr, TRUE);
  m_nFocusCtrlID = radio;
  FocusControl(radio);
  ::SendMessageW(m_radioUpdate.m_hWnd, BM_SETCHECK, radio == kLocalUpdateUpdateId ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageW(m_radioInstall.m_hWnd, BM_SETCHECK, radio == kLocalUpdateInstallId ? BST_CHECKED : BST_UNCHECKED,
                 0);
}

void CLocalUpdateDlg::OnClickedUpdateRadio() { Choose(kLocalUpdateUpdateId, u"IDS_BTN_UPDATE", 522); }

void CLocalUpdateDlg::OnClickedInstallRadio() { Choose(kLocalUpdateInstallId, u"IDS_BTN_NEXT", 517); }

void CLocalUpdateDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  // Clears the flow the launcher had set, so that page starts again without a chosen connection.
  theApp.m_flow = 0;
  m_nNextDlg = PAGE_LAUNCHER;
  SaveWindowPosition();
  OnOK();
}

void CLocalUpdateDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  if (CheckedRadio() == kLocalUpdateUpdateId) {
    // The install kind is set before leaving, and the road goes directly to the progress page with
    // no printer to be picked.
    theApp.m_flowInstall = UPDATE_USB;
    m_nNextDlg = PAGE_PROGRESS;
  } else {
    // The launcher turned the link off and may have set the scanner flag on finding an older
    // driver. Installing afresh takes both back.
    theApp.m_bShowTestPageLink = TRUE;
    theApp.m_bInstallScannerDriver = FALSE;
    // An existing port needs the add-printer page, and the shared method also shows any message
    // about the common INI file.
    if (theApp.m_flowInstall == INSTALL_EXISTING_PORT) m_nNextDlg = CLauncherDlg::CheckAddPrinterDlg();
    // The same mode the launcher sets when a network or existing-port choice finds no older
    // driver.
    theApp.m_nInstallMode = 2;
    // The discovery page's Back comes back here.
    theApp.m_bReturnOnBack = TRUE;
    // Fills in the discovery page only if no page has been chosen, so the add-printer page from
    // above stands.
    if (m_nNextDlg == PAGE_NONE) m_nNextDlg = PAGE_PRINTER_DISCOVERY;
  }
  SaveWindowPosition();
  OnOK();
}

BOOL CLocalUpdateDlg::PreTranslateMessage(MSG* msg) {
  // Runs ahead of the key handling below, which reads m_nFocusCtrlID. On a mouse press the message
  // has not been dispatched yet, so the id noted is that of the control focused before the click.
  if (msg->message == WM_KEYDOWN || msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const int id = m_nFocusCtrlID;
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    // Starting from id keeps the focus where it is when it is on some other control. With no
    // focused control the id is 0, and the key goes on to the base class.
    int next = id;
    // Tab runs Back, checked radio, main button and round again, Shift the other way; the two
    // radios are a single stop.
    if (id == kLocalUpdateBackId) next = back ? kLocalUpdateMainId : CheckedRadio();
    else if (id == kLocalUpdateMainId) next = back ? CheckedRadio() : kLocalUpdateBackId;
    else if (id == kLocalUpdateUpdateId || id == kLocalUpdateInstallId)
      next = back ? kLocalUpdateBackId : kLocalUpdateMainId;
    if (next) {
      m_nFocusCtrlID = next;
      FocusControl(next);
      return TRUE;
    }
  } else if (msg->message == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_UP ||
                                            msg->wParam == VK_RIGHT || msg->wParam == VK_DOWN)) {
    // With two radios each of the four arrow keys means "the other one". Going through the click
    // handlers changes the button label along with the choice, and returning TRUE stops the key
    // from being handled a second time.
    if (m_nFocusCtrlID == kLocalUpdateUpdateId) {
      OnClickedInstallRadio();
      return TRUE;
    }
    if (m_nFocusCtrlID == kLocalUpdateInstallId) {
      OnClickedUpdateRadio();
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CLocalUpdateDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kLocalUpdateBackId: OnClickedBack(); *result = 0; return TRUE;
      case kLocalUpdateMainId: OnClickedNext(); *result = 0; return TRUE;
      case kLocalUpdateUpdateId: OnClickedUpdateRadio(); *result = 0; return TRUE;
      case kLocalUpdateInstallId: OnClickedInstallRadio(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == WM_SHOWWINDOW) {
    // The base class handles the message first, and its answer is returned unchanged.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) ::SendMessageW(m_radioUpdate.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
