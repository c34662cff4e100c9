/*
 * Shows that the installation was interrupted and offers one way on. Opening the page logs the
 * visit, sets the window icons and fills and places the controls; Finish then picks between the
 * main menu and the end of the wizard by the flow the application is in. Closing the window takes
 * another road, through OnCancel, and returns a different dialog result. The template's picture is
 * released when the window is destroyed.
 */
#include "sdfinishdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"

CSdFinishDlg::CSdFinishDlg() : CWizardPage(kSdFinishTemplate), m_hIcon(theApp.m_hAppIcon) {}

void CSdFinishDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kInterruptedFinishId, m_btnFinish);
  DDX_Control(dx, kInterruptedPictureId, m_picture);
  DDX_Control(dx, kInterruptedDialogId, m_dialogText);
  DDX_Control(dx, kInterruptedTitleId, m_title);
  DDX_Control(dx, kInterruptedMsgOneId, m_msgOne);
  DDX_Control(dx, kInterruptedMsgTwoId, m_msgTwo);
}

BOOL CSdFinishDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Installation Interrupted page");
  // Both sizes use the application's icon; the page borrows the handle and does not destroy it.
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  InitControls();
  LayoutControls();
  // FALSE moves data from the members to the controls by running DoDataExchange once more.
  UpdateData(FALSE);
  ::SetForegroundWindow(m_hWnd);
  return TRUE;
}

void CSdFinishDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kInterruptedTitleId, u"IDS_TEXT_INSTALLINTERUP", 772, language);
  SetLocalizedDlgItemText(m_hWnd, kInterruptedDialogId, u"IDS_TEXT_DIALOG", 767, language);
  SetLocalizedDlgItemText(m_hWnd, kInterruptedMsgOneId, u"IDS_TEXT_MSGONE", 775, language);
  SetLocalizedDlgItemText(m_hWnd, kInterruptedMsgTwoId, u"IDS_TEXT_MSGTWO", 776, language);
  SetLocalizedDlgItemText(m_hWnd, kInterruptedFinishId, u"IDS_BTN_FINISH", 511, language);
  m_title.SetFontSize(23);
  for (UXStyle::CUXStaticText* text : {&m_dialogText, &m_msgOne, &m_msgTwo}) text->SetFontSize(14);
  m_btnFinish.SetTextFont(14, FALSE);
  m_btnFinish.SetColorScheme(1);
}

void CSdFinishDlg::LayoutControls() {
  Place(m_btnFinish.m_hWnd, 740, 480, 160, 40);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_dialogText.m_hWnd, 120, 200, 680, 30);
  // As wide as the texts around it, and two lines high above the next at 280.
  Place(m_msgOne.m_hWnd, 120, 240, 680, 38);
  // Message one ends at 240 + 38 = 278, two pixels above this line; a taller box there would
  // overlap it.
  Place(m_msgTwo.m_hWnd, 120, 280, 680, 20);
  Place(m_picture.m_hWnd, 434, 312, 165, 115);
}

void CSdFinishDlg::OnClickedFinish() {
  theApp.DoWaitCursor(1);
  // Flows 5 to 8 return to the main menu, both ends included: 5 and 8 go back, 4 and 9 end the
  // wizard.
  if (theApp.m_flow >= 5 && theApp.m_flow <= 8) {
    m_nNextDlg = PAGE_MAIN_MENU;
    SaveWindowPosition();
    CTemplateDlg::OnOK();
    return;
  }
  // PAGE_NONE means that no page follows. The window position is saved only on the way to the main
  // menu.
  m_nNextDlg = PAGE_NONE;
  EndDialog(IDOK);
}

BOOL CSdFinishDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const BOOL back = ::GetKeyState(VK_SHIFT) < 0;
    // Only records the control that Tab, or Shift+Tab, is about to reach; the focus itself is
    // moved by the handling that follows in the base class. GetKeyState is negative while the key
    // is down.
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), back)) m_nFocusCtrlID = ::GetDlgCtrlID(next);
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CSdFinishDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kInterruptedFinishId && HIWORD(wParam) == BN_CLICKED) {
    OnClickedFinish();
    *result = 0;
    return TRUE;
  }
  // Consumed, so the base class does not react to size changes of this page.
  if (message == WM_SIZE) {
    *result = 0;
    return TRUE;
  }
  // The handle is checked because a control that was never attached has no window to ask. The
  // message still reaches the base class afterwards.
  if (message == WM_DESTROY && m_picture.m_hWnd) {
    // The picture the template loaded is the page's to free.
    if (HGDIOBJ image = reinterpret_cast<HGDIOBJ>(::SendMessageW(m_picture.m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, 0)))
      ::DeleteObject(image);
  }
  if (message == WM_CLOSE) {
    // The close message ends the dialog with result 8 instead of the IDOK that Finish gives.
    OnCancel();
    *result = 0;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
