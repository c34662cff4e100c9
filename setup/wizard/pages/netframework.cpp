#include "netframework.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "platform/winprocess.h"

CNetFramework::CNetFramework(CWnd* parent) : CWizardPage(kNetFrameworkTemplate) { m_pParentWnd = parent; }

void CNetFramework::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kNetMessageId, m_message);
  DDX_Control(dx, kNetLinkId, m_link);
  DDX_Control(dx, kNetOkId, m_btnOK);
}

HWND CNetFramework::ParentWindow() const {
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return m_pParentWnd->m_hWnd;
  return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

BOOL CNetFramework::OnInitDialog() {
  CWizardPage::OnInitDialog();
  for (int id : {UXStyle::kMinimizeButtonId, UXStyle::kCloseButtonId})
    if (HWND b = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(b, SW_HIDE);
  const LANGID language = theApp.m_wUILanguage;
  std::u16string text;
  LoadLocalizedString(u"IDC_NETFRAMEWORK_MSG", 1731, &text, language);
  ::SetWindowTextW(m_message.m_hWnd, text.c_str());
  text.clear();
  LoadLocalizedString(u"IDC_LINK_ENVIRONMENTAL_INFOMATION_NOTICE", 1127, &text, language);
  ::SetWindowTextW(m_link.m_hWnd, text.c_str());
  m_link.SetText(CString(text.c_str()), FALSE);
  SetBackgroundColor(0xFFFFFF);
  m_link.SetBackgroundColor(0xFFFFFF, FALSE);
  m_link.SetBackgroundColor2(0xFFFFFF, FALSE);
  m_link.SetTextColor(0x737300, FALSE);
  m_link.SetFontSize(16);
  m_message.SetFontSize(16);
  ::MoveWindow(m_message.m_hWnd, 160, 84, 904, 80, TRUE);
  m_btnOK.SetColorScheme(1);
  RECT client{};
  GetClientRect(&client);
  const int e = (client.right - client.left - 1024) / 2;
  ::MoveWindow(m_btnOK.m_hWnd, e + 735, client.bottom - 80, 120, 30, TRUE);
  ::MoveWindow(m_link.m_hWnd, e + 685, client.bottom - 127, 170, 47, TRUE);
  return TRUE;
}

void CNetFramework::OnShowWindow() {
  // The size change that follows lets OnSize lay the notice over its parent.
  if (HWND parent = ParentWindow()) {
    RECT r{};
    ::GetClientRect(parent, &r);
    POINT at{r.left, r.top};
    ::ClientToScreen(parent, &at);
    ::MoveWindow(m_hWnd, at.x, at.y + 150, 960, 300, TRUE);
  } else {
    ::MoveWindow(m_hWnd, (::GetSystemMetrics(SM_CXSCREEN) - 960) / 2, (::GetSystemMetrics(SM_CYSCREEN) - 300) / 2,
                 960, 300, TRUE);
  }
}

void CNetFramework::OnSize() {
  if (m_bPlacing) return;
  m_bPlacing = TRUE;
  HWND parent = ParentWindow();
  if (parent && ::GetParent(parent)) parent = ::GetParent(parent);
  if (parent) {
    // Over the parent's client area, which lies in the parent's own
    // coordinates: on the screen it starts at the client origin.
    RECT r{};
    ::GetClientRect(parent, &r);
    POINT at{r.left, r.top};
    ::ClientToScreen(parent, &at);
    ::MoveWindow(m_hWnd, at.x, at.y, r.right - r.left, r.bottom - r.top, TRUE);
  } else {
    ::MoveWindow(m_hWnd, (::GetSystemMetrics(SM_CXSCREEN) - 1024) / 2, (::GetSystemMetrics(SM_CYSCREEN) - 300) / 2,
                 1024, 300, TRUE);
  }
  m_bPlacing = FALSE;
}

void CNetFramework::OnClickedOK() {
  m_nNextDlg = theApp.m_flow == 0 ? PAGE_SOFTWARE_INSTALL : PAGE_MAIN_MENU;
  theApp.m_bResetWindowPosition = TRUE;
  SaveWindowPosition();
  OnOK();
}

void CNetFramework::OnClickedInformationLink() {
  // Our own table's address; the shipped tables leave it empty.
  std::u16string url;
  LoadLocalizedString(u"IDS_URL_NET_FRAMEWORK", 0, &url, theApp.m_wUILanguage);
  if (!url.empty()) ShellExecuteW(m_hWnd, u"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

BOOL CNetFramework::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) ||
      (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4)) {
    OnClickedOK();
    return TRUE;
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CNetFramework::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kNetOkId) {
    OnClickedOK();
    *result = 0;
    return TRUE;
  }
  if ((message == WM_COMMAND && LOWORD(wParam) == kNetLinkId) || (message == WM_NULL && wParam == kNetLinkId)) {
    OnClickedInformationLink();
    *result = 0;
    return TRUE;
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) OnShowWindow();
    return handled;
  }
  if (message == WM_SIZE) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    OnSize();
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
