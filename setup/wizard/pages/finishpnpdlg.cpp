/*
 * Shows the finished installation, offers the test page and decides where the wizard goes next.
 * OnInitDialog writes the texts first, then LayoutControls uses the installed driver mask to
 * decide whether the link and the note below it appear. A click on the link, Enter on it and its
 * notification all lead to OnClickedPrintTestPage, whose result ShowNote turns into the note. In a
 * silent run a thread started at the end of OnInitDialog leads to OnMessageRunAsSilentMode, which
 * closes the page without a user.
 */
#include "finishpnpdlg.h"

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "platform/wsprintf.h"
#include "app/uihelpers.h"

namespace {

// Carries the link's control id in wParam; OnWndMsg treats it like a WM_COMMAND from the link.
constexpr UINT kLinkClickMessage = 1234;


void Show(HWND control, BOOL on) {
  ::EnableWindow(control, on);
  ::ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

// Masks of fax drivers only, with or without the scanner driver.
bool FaxOnly(DWORD mask) {
  // The whole mask is compared, not single bits: 0xC (0x8 with 0x4) counts, while 0x5 has a
  // further driver bit and does not. Neither 0 nor 0x8 alone is in the list.
  switch (mask) {
    case 0x4:
    case 0xC:
    case 0x8000:
    case 0x8004:
    case 0x8008:
    case 0x800C: return true;
    default: return false;
  }
}

}  // namespace

CFinishPnPDlg::CFinishPnPDlg() : CWizardPage(kFinishPnPTemplate), m_hIcon(theApp.m_hAppIcon) {}

void CFinishPnPDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kFinishTitleId, m_title);
  DDX_Control(dx, kFinishMessageId, m_message);
  DDX_Control(dx, kFinishTestPageId, m_linkTestPage);
  DDX_Control(dx, kFinishFaxNoteId, m_faxNote);
  DDX_Control(dx, kFinishButtonId, m_btnFinish);
  DDX_Control(dx, kFinishPictureId, m_picture);
}

BOOL CFinishPnPDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Finish page");
  InitControls();
  LayoutControls();
  ::SetForegroundWindow(m_hWnd);
  // Started last, when the controls are ready. The thread receives this page by pointer, so the
  // page must outlive it; OnMessageRunAsSilentMode waits for it and closes the handle.
  if (theApp.m_bSilentMode) m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  return TRUE;
}

void CFinishPnPDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  SetLocalizedDlgItemText(m_hWnd, kFinishTitleId, u"IDS_TEXT_READYTOPRINT", 790, language);
  SetLocalizedDlgItemText(m_hWnd, kFinishMessageId, u"IDS_TEXT_MSG", 774, language);
  SetLocalizedDlgItemText(m_hWnd, kFinishFaxNoteId, u"IDS_TEST_PAGE_FAX_NOT_PRINT", 1308, language);
  SetLocalizedDlgItemText(m_hWnd, kFinishButtonId, u"IDS_BTN_FINISH", 511, language);
  m_faxNote.SetFontSize(14);
  m_btnFinish.SetTextFont(14, FALSE);
  m_btnFinish.SetColorScheme(1);
  m_title.SetFontSize(23);
  m_message.SetFontSize(14);
  const std::u16string link = GetLocalizedString(u"IDS_LINK_PRINT_TEST_PAGE", 1548, language);
  WCHAR text[512] = {};
  wsprintfW(text, u"<a>%s</a>", link.c_str());
  ::SetWindowTextW(m_linkTestPage.m_hWnd, text);
  m_linkTestPage.SetFontHeight(19);
}

void CFinishPnPDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_message.m_hWnd, 120, 200, 330, 60);
  Place(m_picture.m_hWnd, 434, 312, 140, 140);
  Place(m_btnFinish.m_hWnd, 740, 480, 160, 40);
  Place(m_linkTestPage.m_hWnd, 450, 200, 200, 20);
  Place(m_faxNote.m_hWnd, 450, 230, 400, 20);
  // The note starts hidden, so both early returns below leave link and note hidden together.
  Show(m_faxNote.m_hWnd, FALSE);
  // The installation thread clears this flag when it had no printer driver to request.
  if (!theApp.m_bShowTestPageLink) {
    Show(m_linkTestPage.m_hWnd, FALSE);
    return;
  }
  const DWORD chosen = theApp.m_vecDriverKinds.empty() ? 0 : theApp.m_vecDriverKinds[0];
  if (FaxOnly(chosen)) {
    Show(m_linkTestPage.m_hWnd, FALSE);
    return;
  }
  ShowNote();
}

void CFinishPnPDlg::ShowNote() {
  const LANGID language = GetPageLanguage();
  if (m_bTestPageFailed) {
    SetLocalizedDlgItemText(m_hWnd, kFinishFaxNoteId, u"MSG_ERR_TEST_PAGE_NOT_PRINTED", 0, language);
    Show(m_faxNote.m_hWnd, TRUE);
    return;
  }
  // The failure text above went into this same control, so the fax text is written again before
  // the note is shown or hidden.
  SetLocalizedDlgItemText(m_hWnd, kFinishFaxNoteId, u"IDS_TEST_PAGE_FAX_NOT_PRINT", 1308, language);
  // Just the first model of the settings is asked; without settings or models the note stays
  // hidden.
  const CModelSetting* first =
      gINIFile && !gINIFile->m_mapModels.empty() ? &gINIFile->m_mapModels.begin()->second : nullptr;
  Show(m_faxNote.m_hWnd, first && (first->m_dwDriverMask & 4));
}

void CFinishPnPDlg::OnClickedPrintTestPage() {
  // Without a plug-in nothing is printed and an earlier note stays as it was.
  if (!theApp.m_pPluginClient) return;
  const BOOL printed = theApp.m_pPluginClient->Action(BuildTitleOnlyXml(u"Print Testpage").c_str());
  theApp.WriteLog(theApp.m_log, TRUE, printed ? u"Test page printed" : u"Test page not printed");
  m_bTestPageFailed = !printed;
  ShowNote();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CFinishPnPDlg::OnClickedFinish() {
  if (theApp.m_bSilentMode) {
    theApp.SetResultCode(0);
    EndDialog(IDOK);
    return;
  }
  // Outside a web pack, flows 5 to 8 return to the main menu: flow 6 gives PAGE_MAIN_MENU, flow 3
  // gives PAGE_NONE. A web pack ends here whatever the flow.
  const bool toolFlow = theApp.m_flow == 5 || theApp.m_flow == 6 || theApp.m_flow == 7 || theApp.m_flow == 8;
  if (!theApp.m_bWebPack && toolFlow) {
    theApp.DoWaitCursor(1);
    m_nNextDlg = PAGE_MAIN_MENU;
    SaveWindowPosition();
    OnOK();
    return;
  }
  if (!theApp.m_bWebPack) theApp.DoWaitCursor(1);
  m_nNextDlg = PAGE_NONE;
  EndDialog(IDOK);
}

LRESULT CFinishPnPDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  if (m_hThread) {
    // This blocks the window's own thread without a limit, so the silent thread must be able to
    // finish without an answer from this window. Clearing the handle makes a second message skip
    // the wait.
    WaitForSingleObject(m_hThread, INFINITE);
    if (CloseHandle(m_hThread)) m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    OnClickedFinish();
    // EndDialog marks the dialog for closing but does not destroy it at once, so the window still
    // has a position to save.
    SaveWindowPosition();
    CDialog::OnOK();
  }
  return 0;
}

BOOL CFinishPnPDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    // Remembers the control that had the focus before the click is delivered.
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::GetFocus() == m_linkTestPage.m_hWnd) {
    OnClickedPrintTestPage();
    return TRUE;
  }
  if (msg->message == WM_LBUTTONUP && ::IsWindowVisible(m_linkTestPage.m_hWnd)) {
    // The coordinates belong to the window that got the message, which may be a child, so they are
    // converted from msg->hwnd. The casts to short keep negative positions negative.
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    RECT r{};
    if (::GetWindowRect(m_linkTestPage.m_hWnd, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top &&
        at.y < r.bottom) {
      OnClickedPrintTestPage();
      // Consuming the message keeps the link from handling the same click and printing a second
      // page.
      return TRUE;
    }
  }
  // Escape reaches the page base, whose exit question this page replaces.
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CFinishPnPDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kFinishButtonId && HIWORD(wParam) == BN_CLICKED) {
    OnClickedFinish();
    *result = 0;
    return TRUE;
  }
  if ((message == WM_COMMAND && LOWORD(wParam) == kFinishTestPageId) ||
      (message == kLinkClickMessage && wParam == kFinishTestPageId)) {
    // A hidden link prints nothing.
    if (::IsWindowVisible(m_linkTestPage.m_hWnd)) OnClickedPrintTestPage();
    *result = 0;
    return TRUE;
  }
  // Sizing stops here and does not reach the base; the controls keep the places LayoutControls
  // gave them.
  if (message == WM_SIZE) {
    *result = 0;
    return TRUE;
  }
  // Child windows still exist while the parent handles WM_DESTROY. Setting a null image hands back
  // the old one, and the message then continues to the base.
  if (message == WM_DESTROY && m_picture.m_hWnd) {
    // The picture the template loaded is the page's to free.
    if (HGDIOBJ image = reinterpret_cast<HGDIOBJ>(::SendMessageW(m_picture.m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, 0)))
      ::DeleteObject(image);
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
