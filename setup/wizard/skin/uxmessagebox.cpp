/*
 * Runs the modal message box from layout to result. UXMessageBox fills a CUXMessageBox on the
 * stack and calls DoModal; OnInitDialog then masks the owner dialogs and picks captions, visible
 * buttons, focus and positions from m_nType. The first button, Retry and Escape end in OnOK, the
 * second button in OnCancel. Both call Unmask before the dialog ends, so that no owner dialog
 * keeps its mask.
 */
#include "uxmessagebox.h"

namespace UXStyle {

namespace {

// The owner chain as the layer keeps it: each window's owner (or parent).
template <typename F>
void for_each_owner(HWND from, F f) {
  for (HWND p = ::GetParent(from); p; p = ::GetParent(p))
    if (auto* d = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(p))) f(*d);
}

}  // namespace

void CUXMessageBox::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kMessageBoxTitleId, m_title);
  DDX_Control(dx, kMessageBoxTextId, m_message);
  DDX_Control(dx, IDOK, m_first);
  DDX_Control(dx, IDCANCEL, m_second);
  DDX_Control(dx, kMessageBoxRetryId, m_retry);
}

BOOL CUXMessageBox::OnInitDialog() {
  CDialog::OnInitDialog();  // no caption buttons, no mask of its own
  SetBackgroundColor(0xFFFFFF);
  // White stands when no owner is a CUXDialog. Otherwise each one in the walk overwrites it, so
  // Unmask later uses the outermost dialog's colour.
  m_crOwnerBackground = 0xFFFFFF;
  for_each_owner(m_hWnd, [&](CUXDialog& d) {
    d.ShowMask(1);
    m_crOwnerBackground = d.GetBackgroundColor();
  });
  m_title.SetBackgroundColor(0xFFFFFF, FALSE);
  m_title.SetTextColor(0xFFFFFF, FALSE);
  m_message.SetBackgroundColor(0xFFFFFF, FALSE);
  m_message.SetTextColor(0x0A0A0A, FALSE);

  CUXButton* focus = &m_first;
  // A null caption hides the button, so each case below has to set all three.
  auto show = [](CUXButton& b, const CString* caption) {
    if (caption) b.SetWindowText(*caption);
    b.ShowWindow(caption ? SW_SHOW : SW_HIDE);
  };
  const CString primary(u"Primary Action"), secondary(u"Secondary Action");
  switch (m_nType) {
    case 1:
      show(m_first, &m_captions.m_strOK);
      show(m_second, &m_captions.m_strCancel);
      show(m_retry, nullptr);
      break;
    case 4:
      show(m_first, &m_captions.m_strYes);
      show(m_second, &m_captions.m_strNo);
      show(m_retry, nullptr);
      break;
    case 5:
      show(m_first, nullptr);
      show(m_second, &m_captions.m_strCancel);
      show(m_retry, &m_captions.m_strRetry);
      focus = &m_retry;
      break;
    case 5000:
      show(m_first, &m_captions.m_strReturn);
      show(m_second, &m_captions.m_strExit);
      show(m_retry, nullptr);
      break;
    case 6000:
      show(m_first, &primary);
      show(m_second, &secondary);
      show(m_retry, nullptr);
      break;
    default:
      show(m_first, &m_captions.m_strOK);
      show(m_second, nullptr);
      show(m_retry, nullptr);
      break;
  }
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus->m_hWnd), TRUE);

  RECT c;
  GetClientRect(&c);
  // x0 centres a 1024-wide layout, but for the buttons only: a client width of 1280 gives x0 =
  // 128, with buttons starting at 723 and 863. The title and message stay at 160.
  const int W = c.right - c.left, H = c.bottom - c.top, x0 = (W - 1024) / 2;
  m_title.SetBold(FALSE, FALSE);
  // Runs after UXMessageBox has set the caller's title size, so 18 wins.
  m_title.SetFontSize(18, FALSE);
  MoveWindow(m_title.m_hWnd, 160, 50, 744, 35, TRUE);
  MoveWindow(m_message.m_hWnd, 160, 84, 800, 100, TRUE);
  MoveWindow(m_second.m_hWnd, x0 + 735, H - 80, 120, 30, TRUE);
  // Type 0 has one button, which takes the place of the hidden second one. Retry can share the
  // left place with the first button because no type shows both.
  if (m_nType == 0) MoveWindow(m_first.m_hWnd, x0 + 735, H - 80, 120, 30, TRUE);
  else MoveWindow(m_first.m_hWnd, x0 + 595, H - 80, 120, 30, TRUE);
  MoveWindow(m_retry.m_hWnd, x0 + 595, H - 80, 120, 30, TRUE);
  m_second.SetColorScheme(0);
  m_first.SetColorScheme(1);
  m_retry.SetColorScheme(1);
  // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
  return FALSE;
}

void CUXMessageBox::OnSize() {
  if (!m_hWnd) return;
  HWND owner = ::GetParent(m_hWnd);
  if (!owner) {
    MoveWindow(m_hWnd, 0, 0, 1024, 300, TRUE);
    return;
  }
  // An owner that has an owner itself gives way to it, one level only. If that window's client
  // area starts at (200, 100) and is 1024 wide, the box lands at (200, 250), 1024 by 300, unless
  // m_bCoverOwner makes it fill the area.
  if (HWND up = ::GetParent(owner)) owner = up;
  // The owner's client area on the screen: the box is a top-level window.
  RECT r;
  ::GetClientRect(owner, &r);
  POINT tl{r.left, r.top};
  ::ClientToScreen(owner, &tl);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (m_bCoverOwner) MoveWindow(m_hWnd, tl.x, tl.y, w, h, TRUE);
  else MoveWindow(m_hWnd, tl.x, tl.y + 150, w, 300, TRUE);
}

BOOL CUXMessageBox::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    // Escape gives the first button's result, not Cancel's: a type 4 box returns 1, as for Yes.
    OnOK();
    return TRUE;
  }
  // Alt would open the system menu: without Move there, the box cannot be shifted off the veiled page.
  if (msg->message == WM_SYSKEYDOWN)
    if (HMENU sys = ::GetSystemMenu(m_hWnd, FALSE)) ::DeleteMenu(sys, SC_MOVE, MF_BYCOMMAND);
  return CUXDialog::PreTranslateMessage(msg);
}

// Has to run while m_hWnd still exists, because the owners are found from it.
void CUXMessageBox::Unmask() {
  for_each_owner(m_hWnd, [](CUXDialog& d) { d.ShowMask(0); });
  ShowMask(0);
  m_title.SetBackgroundColor(m_crOwnerBackground, TRUE);
  m_message.SetBackgroundColor(m_crOwnerBackground, TRUE);
}

void CUXMessageBox::OnOK() {
  Unmask();
  CDialog::OnOK();
}

void CUXMessageBox::OnCancel() {
  Unmask();
  CDialog::OnCancel();
}

BOOL CUXMessageBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_SIZE:
      *result = Default();
      OnSize();
      return TRUE;
    case WM_SHOWWINDOW:
      *result = Default();
      m_shadow.Attach(m_hWnd);
      return TRUE;
    case WM_ERASEBKGND: {
      *result = Default();
      RECT c;
      GetClientRect(&c);
      HBRUSH b = CreateSolidBrush(0xFFFFFF);
      FillRect(reinterpret_cast<HDC>(wParam), &c, b);
      DeleteObject(b);
      *result = TRUE;
      return TRUE;
    }
    case WM_COMMAND:
      // Retry has its own id, 4, so it is turned into OnOK here and the box returns 1. The high
      // word is 0 for a click and 1 for an accelerator.
      if (LOWORD(wParam) == kMessageBoxRetryId && HIWORD(wParam) <= 1) {
        OnOK();
        return TRUE;
      }
      return CUXDialog::OnWndMsg(message, wParam, lParam, result);
    default: return CUXDialog::OnWndMsg(message, wParam, lParam, result);
  }
}

int UXMessageBox(CString title, CString message, CUXMessageBoxButtons captions, int type, CWnd* owner,
                 int coverOwner, int titlePointSize, int messagePointSize, int, int) {
  if (owner && owner->m_hWnd) owner->ShowWindow(SW_SHOWNORMAL);
  CUXMessageBox box(owner);
  box.SetButtonCaptions(captions);
  if (title.IsEmpty()) {
    box.m_title.SetVisible(0);
  } else {
    box.m_title.SetText(title, FALSE);
    box.m_title.SetFontSize(titlePointSize, FALSE);
  }
  if (message.IsEmpty()) {
    box.m_message.SetVisible(0);
  } else {
    box.m_message.SetText(message, FALSE);
    box.m_message.SetFontSize(messagePointSize, FALSE);
  }
  box.m_nType = type;
  box.m_bCoverOwner = coverOwner == 1 ? 1 : 0;
  const INT_PTR r = box.DoModal();
  return static_cast<int>(r);
}

}  // namespace UXStyle
