/*
 * Shows the request to unplug the USB cable and hands over to the printer search. Next sets the
 * flag that makes the search page look for the configured printer, stores the next page and closes
 * this one. The remaining handlers keep Escape from closing the page, put the focus on Next when
 * the page appears and release the picture when the window is destroyed.
 */
#include "pulloutusbcabledlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"

CPulloutUSBCableDlg::CPulloutUSBCableDlg() : CWizardPage(kPulloutTemplate) {}

void CPulloutUSBCableDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kPulloutAppId, m_app);
  DDX_Control(dx, kPulloutTitleId, m_title);
  DDX_Control(dx, kPulloutNextId, m_btnNext);
}

BOOL CPulloutUSBCableDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The base class call above has to come first, since these two steps work on the controls'
  // windows. Layout can follow the texts in any case, as all positions are fixed.
  InitControls();
  LayoutControls();
  return TRUE;
}

void CPulloutUSBCableDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kPulloutTitleId, u"IDS_STATIC_DLG_TLT_PULLOUT_USBCABLE", 701, language);
  SetLocalizedDlgItemText(m_hWnd, kPulloutNextId, u"IDS_BTN_NEXT", 517, language);
  // The application name has no text of its own: its white box would cover the band.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
}

void CPulloutUSBCableDlg::LayoutControls() {
  ::MoveWindow(m_app.m_hWnd, 118, 67, 200, 80, TRUE);
  ::MoveWindow(m_title.m_hWnd, 119, 156, 800, 30, TRUE);
  ::MoveWindow(m_btnNext.m_hWnd, 740, 480, 160, 40, TRUE);
  if (HWND picture = ::GetDlgItem(m_hWnd, kPulloutPictureId)) ::MoveWindow(picture, 322, 260, 360, 248, TRUE);
}

void CPulloutUSBCableDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = FALSE;
  // Read by the search page when its flow is 1: it then starts FindConfiguredPrinterThreadProc in
  // place of the general search. It must be set before this page closes and the next one opens.
  theApp.m_bSearchConfiguredPrinter = TRUE;
  m_nNextDlg = PAGE_SEARCH_PRINTER;
  SaveWindowPosition();
  // Closes the page, so the next page and the window position are stored before it.
  CDialog::OnOK();
}

BOOL CPulloutUSBCableDlg::PreTranslateMessage(MSG* msg) {
  // Remembers which control had the focus before the click moves it; 0 stands for no focused
  // window.
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
  }
  // Only the close button asks the exit question here.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  // Goes straight to CUXDialog, past the message handling of CWizardPage.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CPulloutUSBCableDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // BN_CLICKED comes from the mouse and from the keyboard alike, so both ways to press Next end
  // here.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPulloutNextId) {
    OnClickedNext();
    *result = 0;
    return TRUE;
  }
  // Child windows still exist while their parent handles WM_DESTROY, so the picture can be looked
  // up. Setting a null image detaches the bitmap and returns its handle, which is then deleted;
  // without a picture nothing happens. The message goes on to the base class.
  if (message == WM_DESTROY)
    // The picture the template loaded is the page's to free.
    if (HWND picture = ::GetDlgItem(m_hWnd, kPulloutPictureId))
      if (HGDIOBJ image = reinterpret_cast<HGDIOBJ>(::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0)))
        ::DeleteObject(image);
  if (message == WM_SHOWWINDOW) {
    // The base class shows the page first, and the focus is moved afterwards so that its handling
    // cannot undo it. WM_NEXTDLGCTL also updates the default button, which SetFocus alone would
    // not; wParam is zero when the page is being hidden.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam)
      if (HWND next = ::GetDlgItem(m_hWnd, kPulloutNextId))
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
