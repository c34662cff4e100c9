/*
 * Runs the community dialog: it fills and places the controls, keeps the parent page under a mask
 * while open, and hands the typed name to theApp. OK and Cancel can each be reached in several
 * ways (button commands, keys caught in PreTranslateMessage, window messages), which meet in
 * OnBnClickedOk and OnBnClickedCancel; m_bClosed lets the first of them win. The mask raised in
 * InitControls has to be lowered on both ways out. The focus set in OnInitDialog is provisional
 * until WM_SHOWWINDOW moves it to the edit field.
 */
#include "entercommunitynamedlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"

namespace {

// The text of a resource number: its name in the string tables, then the
// number itself for the program's English table.
std::u16string ByNumber(UINT id, LANGID language) {
  // A number missing from the map is looked up with an empty name, which leaves the number itself
  // to find the text.
  const auto name = theApp.m_mapResourceNames.find(id);
  return GetLocalizedString(name == theApp.m_mapResourceNames.end() ? u"" : name->second, id, language);
}

// When no text is found, the control keeps what the dialog template gave it instead of going
// blank.
void SetByNumber(HWND dialog, int control, UINT id, LANGID language) {
  const std::u16string text = ByNumber(id, language);
  if (!text.empty()) ::SetDlgItemTextW(dialog, control, text.c_str());
}

// Goes by the registered window class name, which stays "Static" when a control is subclassed. The
// comparison is case-sensitive.
bool IsStatic(HWND child) {
  char16_t cls[32] = {};
  ::GetClassNameW(child, cls, 32);
  return std::u16string_view(cls) == u"Static";
}

}  // namespace

void CEnterCommunityNameDlg::DoDataExchange(CDataExchange* dx) {
  CUXDialog::DoDataExchange(dx);
  DDX_Control(dx, 1815, m_title);
  DDX_Control(dx, 1816, m_message);
  DDX_Control(dx, 1817, m_label);
  DDX_Control(dx, kCommunityEditId, m_edit);
  DDX_Control(dx, kCommunityOkId, m_ok);
  DDX_Control(dx, kCommunityCancelId, m_cancel);
}

BOOL CEnterCommunityNameDlg::OnInitDialog() {
  CUXDialog::OnInitDialog();
  if (CWnd* minimize = GetMinimizeButton()) minimize->ShowWindow(SW_HIDE);
  if (CWnd* close = GetCloseButton()) close->ShowWindow(SW_HIDE);
  InitControls();
  LayoutControls();
  m_ok.SetFocus();
  m_nFocusCtrlID = kCommunityEditId;
  return TRUE;
}

void CEnterCommunityNameDlg::ShowParentMask(BOOL show) {
  if (auto* page = dynamic_cast<UXStyle::CUXDialog*>(m_pParentWnd)) page->ShowMask(show);
}

void CEnterCommunityNameDlg::InitControls() {
  SetByNumber(m_hWnd, 1815, 1806, m_wUILanguage);
  SetByNumber(m_hWnd, 1816, 1805, m_wUILanguage);
  SetLocalizedDlgItemText(m_hWnd, 1817, u"IDS_ENTER_COMMUNITY_NAME_TEXT", 1807, m_wUILanguage);
  SetByNumber(m_hWnd, kCommunityOkId, 518, m_wUILanguage);
  SetByNumber(m_hWnd, kCommunityCancelId, 507, m_wUILanguage);
  SetBackgroundColor(0xFFFFFF);
  ShowParentMask(TRUE);
  m_ok.SetColorScheme(1);
  m_cancel.SetColorScheme(0);
  // 255 characters plus the terminating null just fill the 256-element buffer in OnBnClickedOk;
  // change both together.
  m_edit.SendMessage(EM_LIMITTEXT, 255, 0);
  m_edit.SendMessage(EM_SETPASSWORDCHAR, 9679, 0);
  m_title.SetFontSize(16, TRUE);
  m_message.SetFontSize(14, TRUE);
  m_label.SetFontSize(14, TRUE);
}

void CEnterCommunityNameDlg::LayoutControls() {
  RECT client{};
  GetClientRect(&client);
  const int h = client.bottom - client.top;
  ::MoveWindow(m_title.m_hWnd, 160, 50, 744, 65, TRUE);
  // Replaces the size 16 given in InitControls, so 20 is the size the title keeps.
  m_title.SetFontSize(20, TRUE);
  ::MoveWindow(m_message.m_hWnd, 160, 80, 744, 65, TRUE);
  ::MoveWindow(m_label.m_hWnd, 160, 165, 270, 30, TRUE);
  ::MoveWindow(m_edit.m_hWnd, 440, 165, 464, 26, TRUE);
  m_edit.EnableInnerButton();
  // No margin on the left and 25 pixels on the right, so typed text stops short of the field's
  // right edge.
  m_edit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 25));
  ::MoveWindow(m_cancel.m_hWnd, 784, h - 80, 120, 30, TRUE);
  ::MoveWindow(m_ok.m_hWnd, 644, h - 80, 120, 30, TRUE);
}

void CEnterCommunityNameDlg::OnBnClickedOk() {
  if (m_bClosed) return;
  UpdateData(TRUE);
  char16_t text[256] = {};
  ::GetWindowTextW(m_edit.m_hWnd, text, 256);
  std::u16string community(text);
  theApp.m_bCommunitySearch = TRUE;
  // An empty field falls back to a built-in name, so the stored string is never a bare pair of
  // quotes. A typed name abc is stored as "abc", quotes included.
  if (community.empty()) community = u"walnut";
  theApp.m_strCommunityName = u"\"" + community + u"\"";
  // Lowers the mask on each ancestor that is a CUXDialog, where Cancel does so for the direct
  // parent alone. FromHandlePermanent gives null for a window without a permanent object, and the
  // cast passes that null through.
  for (HWND up = ::GetParent(m_hWnd); up; up = ::GetParent(up))
    if (auto* dialog = dynamic_cast<UXStyle::CUXDialog*>(CWnd::FromHandlePermanent(up))) dialog->ShowMask(FALSE);
  m_bClosed = TRUE;
  CDialog::OnOK();
}

void CEnterCommunityNameDlg::OnBnClickedCancel() {
  if (m_bClosed) return;
  ShowParentMask(FALSE);
  m_bClosed = TRUE;
  CDialog::OnCancel();
}

void CEnterCommunityNameDlg::PlaceOverParent() {
  // Without a parent object, the window's own parent handle decides the position.
  PlaceOverPage(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetParent(m_hWnd));
}

BOOL CEnterCommunityNameDlg::PreTranslateMessage(MSG* msg) {
  const UINT m = msg->message;
  const WPARAM key = msg->wParam;
  // Alt+F4 arrives as WM_SYSKEYDOWN, outside the WM_KEYDOWN tests below, and is answered here so
  // that it takes the Cancel path.
  if (m == WM_SYSKEYDOWN && key == VK_F4) {
    OnBnClickedCancel();
    return TRUE;
  }
  const bool keyMessage = m >= WM_KEYDOWN && m <= WM_SYSKEYUP;
  // Left clicks, Tab and key presses repaint the static texts, and so does the first message after
  // activation; m_bStaticsRepainted keeps that last case from repeating.
  if (m == WM_LBUTTONDOWN || (keyMessage && key == VK_TAB) || m == WM_KEYDOWN || (m_bActivated && !m_bStaticsRepainted)) {
    if (keyMessage && key == VK_ESCAPE) {
      OnBnClickedCancel();
      return TRUE;
    }
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (IsStatic(child)) ::InvalidateRect(child, nullptr, TRUE);
    m_bStaticsRepainted = TRUE;
  }
  HWND focus = ::GetFocus();
  // The message still goes on to the base after OK, so a repeated call to the handler must find
  // m_bClosed set.
  if (m == WM_KEYDOWN && key == VK_RETURN && focus == m_edit.m_hWnd) OnBnClickedOk();
  // Swallowed because the dialog manager would otherwise use the arrow keys to move the focus away
  // from the button.
  if (m == WM_KEYDOWN && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) &&
      (focus == m_ok.m_hWnd || focus == m_cancel.m_hWnd))
    return TRUE;
  return CUXDialog::PreTranslateMessage(msg);
}

LRESULT CEnterCommunityNameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NULL && wParam == kCommunityEditId) OnBnClickedOk();
  return CUXDialog::WindowProc(message, wParam, lParam);
}

BOOL CEnterCommunityNameDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      // A high word of 0 is a click and 1 an accelerator; other notifications from the same id go
      // to the base.
      if (HIWORD(wParam) <= 1 && LOWORD(wParam) == kCommunityOkId) {
        OnBnClickedOk();
        *result = 0;
        return TRUE;
      }
      if (HIWORD(wParam) <= 1 && (LOWORD(wParam) == kCommunityCancelId || LOWORD(wParam) == IDCANCEL)) {
        OnBnClickedCancel();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_SHOWWINDOW:
      // The default handling runs first, then the focus moves. The last argument 1 tells
      // WM_NEXTDLGCTL that wParam is a window handle and not a direction.
      if (wParam) {
        *result = Default();
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_edit.m_hWnd), 1);
        return TRUE;
      }
      break;
    case WM_SIZE:
      *result = Default();
      PlaceOverParent();
      return TRUE;
    case WM_ACTIVATE: {
      const BOOL handled = CUXDialog::OnWndMsg(message, wParam, lParam, result);
      // Plain activation is merely noted, for the repaint in PreTranslateMessage. Activation by a
      // mouse click puts the focus back on the control in m_nFocusCtrlID, which OnInitDialog sets
      // to the edit field.
      if (LOWORD(wParam) == WA_ACTIVE) {
        m_bActivated = TRUE;
      } else if (LOWORD(wParam) != WA_INACTIVE) {
        if (HWND back = ::GetDlgItem(m_hWnd, m_nFocusCtrlID)) ::SetFocus(back);
      }
      return handled;
    }
    case WM_CLOSE:
      OnBnClickedCancel();
      *result = 0;
      return TRUE;
    default: break;
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}
