/*
 * Shows the page for a failed wireless connection, with two ways out. The link leads to the
 * access-point choice and can be triggered by Return, by a mouse release over it or by a posted
 * message, all ending in OnClickedStartAgain. Back depends on the flow and on how the network was
 * chosen, both read from theApp. Leave records the next page and closes this one.
 */
#include "incorrectwirelessdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "uxdialog.h"
#include "app/uihelpers.h"

std::u16string MakeStartAgainLink(const std::u16string& sentence, const std::u16string& link) {
  // An empty link must return here: find would match the empty text at the same position each
  // time, and the loop below would never end.
  if (link.empty()) return sentence;
  const std::u16string marked = u"<a>" + link + u"</a>";
  std::u16string out;
  size_t from = 0;
  // Text before each match is copied as it is and the match is wrapped in an anchor tag pair. With
  // the sentence "Click Again." and the link "Again", the match at 6 moves from to 11, and the
  // final full stop is added after the loop. Without a match the sentence comes back unchanged.
  for (size_t at = sentence.find(link); at != std::u16string::npos; at = sentence.find(link, from)) {
    out += sentence.substr(from, at - from) + marked;
    from = at + link.size();
  }
  return out + sentence.substr(from);
}

CIncorrectWirelessDlg::CIncorrectWirelessDlg() : CWizardPage(kIncorrectWirelessTemplate) {}

void CIncorrectWirelessDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kIncorrectWirelessTitleId, m_title);
  DDX_Control(dx, kIncorrectWirelessGuideId, m_guide);
  DDX_Control(dx, kIncorrectWirelessLinkId, m_linkAgain);
  DDX_Control(dx, kIncorrectWirelessBackId, m_btnBack);
}

BOOL CIncorrectWirelessDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

void CIncorrectWirelessDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kIncorrectWirelessTitleId, u"IDS_STATIC_DLG_TLT_INCORRECT_WL", 698, language);
  SetLocalizedDlgItemText(m_hWnd, kIncorrectWirelessGuideId, u"IDS_STATIC_INCORRECT_GUIDE", 716, language);
  const std::u16string link = MakeStartAgainLink(GetLocalizedString(u"IDS_STATIC_INCORRECT_GUIDE1", 717, language),
                                                 GetLocalizedString(u"IDS_BTN_AGAIN", 504, language));
  ::SetWindowTextW(m_linkAgain.m_hWnd, link.c_str());
  m_linkAgain.SetFontHeight(19);
  m_title.SetFontSize(23);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  for (int id : {kIncorrectWirelessAgainId, kIncorrectWirelessHiddenId})
    if (HWND control = ::GetDlgItem(m_hWnd, id)) {
      ::EnableWindow(control, FALSE);
      ::ShowWindow(control, SW_HIDE);
    }
}

void CIncorrectWirelessDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_guide.m_hWnd, 120, 250, 800, 180);
  if (HWND again = ::GetDlgItem(m_hWnd, kIncorrectWirelessAgainId)) Place(again, 355, 425, 100, 20);
  Place(m_linkAgain.m_hWnd, 120, 425, 600, 40);
}

void CIncorrectWirelessDlg::Leave(int next) {
  // The next page has to be stored before OnOK, which ends the dialog.
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CIncorrectWirelessDlg::OnClickedStartAgain() {
  theApp.DoWaitCursor(1);
  Leave(PAGE_SELECT_AP);
}

void CIncorrectWirelessDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  if (theApp.m_flow != FLOW_CHANGE_WIRELESS) {
    // No road leads back from here outside the wireless setting.
    SaveWindowPosition();
    // m_nNextDlg is left as it was, unlike in the calls to Leave below.
    OnOK();
    return;
  }
  if (theApp.m_bManualAccessPoint) return Leave(PAGE_WIRELESS_SETTING);
  // A network with dwSecurity 1 returns to the list of access points; with another value Back
  // stops at the password page. A manually entered network has already left by the line above.
  Leave(theApp.m_selectedAccessPoint.dwSecurity == 1 ? PAGE_SELECT_AP : PAGE_ENTER_AP_PASSWORD);
}

BOOL CIncorrectWirelessDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  // Return is caught while the link has the focus, before the dialog's default handling of that
  // key can take it.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::GetFocus() == m_linkAgain.m_hWnd) {
    OnClickedStartAgain();
    return TRUE;
  }
  // A release over the link starts again, wherever the press began.
  if (msg->message == WM_LBUTTONUP && msg->hwnd) {
    RECT r;
    // The coordinates are signed and relative to the window that got the message. Under mouse
    // capture they can be negative, and without the cast to short a -1 would read as 65535. They
    // are converted to screen coordinates because GetWindowRect reports the link in those.
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    if (::GetWindowRect(m_linkAgain.m_hWnd, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top &&
        at.y < r.bottom) {
      OnClickedStartAgain();
      return TRUE;
    }
  }
  // No exit question on Escape.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

LRESULT CIncorrectWirelessDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A WM_NULL carrying the link's control number counts as a click on the link; other messages
  // pass to the base.
  if (message == WM_NULL && wParam == static_cast<WPARAM>(kIncorrectWirelessLinkId)) {
    OnClickedStartAgain();
    return 0;
  }
  return CWizardPage::WindowProc(message, wParam, lParam);
}

BOOL CIncorrectWirelessDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kIncorrectWirelessBackId && HIWORD(wParam) == BN_CLICKED) {
    OnClickedBack();
    *result = 0;
    return TRUE;
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam)
      ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnBack.m_hWnd), TRUE);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
