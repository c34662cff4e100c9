/*
 * Lets the user pick a network share or folder and hands its path back. SelectNetworkDestination
 * fills the fields and runs the dialog; the first WM_SHOWWINDOW starts the tree's search, whose
 * worker thread sends its finds back as kNetItemsReady. Each selection change updates
 * m_strSelected and the Apply button, and OnOK copies the selection to m_strPath. m_nFocusId
 * remembers the last control in use, for Tab and for clicks on Close that are let go elsewhere.
 */
#include "uxnetworkdestinationselector.h"

#include "uxskinscrollwnd.h"

namespace UXStyle {

void CUXNetworkDestinationSelector::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTreeId, m_tree);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kPathLabelId, m_pathLabel);
  DDX_Control(dx, kDirLabelId, m_dirLabel);
  DDX_Control(dx, kEditId, m_edit);
  DDX_Control(dx, IDOK, m_apply);
  DDX_Control(dx, IDCANCEL, m_cancel);
  DDX_Control(dx, kCloseId, m_close);
}

BOOL CUXNetworkDestinationSelector::OnInitDialog() {
  CUXDialog::OnInitDialog();
  RECT r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, r.left, r.top, 840, 460, SWP_NOZORDER | SWP_NOACTIVATE);
  m_close.SetCaptionButtonKind(4);
  m_close.ShowWindow(SW_SHOW);
  m_close.SetWindowText(m_strClose);
  EnableDragMove(1);
  m_title.SetFontSize(m_nTitleSize ? m_nTitleSize : 23, TRUE);
  m_title.SetText(m_strTitle);
  m_apply.SetColorScheme(0);
  m_cancel.SetColorScheme(0);
  m_apply.SetWindowText(m_strApply);
  m_cancel.SetWindowText(m_strCancel);
  m_bmpFrame.LoadBitmap(2089);
  const UINT f = SWP_NOZORDER | SWP_NOACTIVATE;
  m_title.SetWindowPos(nullptr, 50, 40, 600, 40, f);
  m_tree.SetWindowPos(nullptr, 50, 90, 530, 240, f);
  m_close.SetWindowPos(nullptr, 818, 0, 22, 22, f);
  m_apply.SetWindowPos(nullptr, 530, 388, 120, 45, f);
  m_cancel.SetWindowPos(nullptr, 670, 388, 120, 45, f);
  m_cancel.SetFocus();
  m_nFocusId = IDCANCEL;
  return FALSE;
}

void CUXNetworkDestinationSelector::Reset() {
  // What the reset message does: the expansion state back to the start.
  SendMessage(kNetReset);
}

void CUXNetworkDestinationSelector::OnOK() {
  // Until here m_strPath holds the start path, so a cancelled dialog leaves it as it was.
  m_strPath = m_strSelected;
  CUXDialog::OnOK();
}

void CUXNetworkDestinationSelector::OnCancel() {
  // The reset travels as a message to this window, so it has to come before the dialog ends.
  Reset();
  CUXDialog::OnCancel();
}

// Forward the cycle is Apply, Cancel, tree, and Shift reverses it. Without a path Apply is left
// out: Tab on the tree gives Cancel, and Shift+Tab on Cancel gives the tree.
int CUXNetworkDestinationSelector::NextInCycle(int from, bool shift, bool hasPath) {
  if (!shift) {
    if (from == IDOK) return IDCANCEL;
    if (from == IDCANCEL) return kTreeId;
    return hasPath ? IDOK : IDCANCEL;
  }
  if (from == IDOK) return kTreeId;
  if (from == IDCANCEL) return hasPath ? IDOK : kTreeId;
  return IDCANCEL;
}

BOOL CUXNetworkDestinationSelector::PreTranslateMessage(MSG* msg) {
  const int focused = ::GetDlgCtrlID(::GetFocus());
  switch (msg->message) {
    case WM_SYSKEYDOWN:
      if (msg->wParam == VK_F4) {
        OnCancel();
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_ESCAPE: OnCancel(); return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          m_nFocusId = focused;
          // Swallowed on the two buttons, since the dialog manager would move the focus with the
          // arrows; in the tree they go on to move the selection.
          if (focused == IDOK || focused == IDCANCEL) return TRUE;
          break;
        case VK_TAB: {
          // Close is not part of the cycle, so Tab goes on from the control noted before it.
          const int from = focused == kCloseId ? m_nFocusId : focused;
          const int to = NextInCycle(from, GetKeyState(VK_SHIFT) < 0);
          if (CWnd* next = GetDlgItem(to)) {
            // The tree sits inside its wrapper now; its id is its wrapper's too.
            HWND target = to == kTreeId ? m_tree.m_hWnd : next->m_hWnd;
            ::SetFocus(target);
            m_nFocusId = to;
            return TRUE;
          }
          break;
        }
        default: break;
      }
      break;
    // The press has not been dispatched yet, so this is still the control that had the focus
    // before the click.
    case WM_LBUTTONDOWN: m_nFocusId = focused; break;
    case WM_LBUTTONUP:
      if (focused == kCloseId) {
        // The coordinates are signed because a captured mouse can be released left of or above the
        // window: a low word of 0xFFFB means -5, not 65531. A release outside Close gives the
        // focus back to the noted control.
        POINT p{static_cast<SHORT>(LOWORD(msg->lParam)), static_cast<SHORT>(HIWORD(msg->lParam))};
        ::ClientToScreen(msg->hwnd, &p);
        RECT c;
        m_close.GetWindowRect(&c);
        if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom)
          ::SetFocus(m_nFocusId == kTreeId ? m_tree.m_hWnd : ::GetDlgItem(m_hWnd, m_nFocusId));
      }
      break;
    default: break;
  }
  return CUXDialog::PreTranslateMessage(msg);
}

BOOL CUXNetworkDestinationSelector::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam && !m_tree.GetRootItem()) {
        m_pathLabel.ShowWindow(SW_HIDE);
        m_dirLabel.ShowWindow(SW_HIDE);
        m_edit.ShowWindow(SW_HIDE);
        // The order matters: the worker reads the start path's server, so that is set before the
        // search starts. StartSearch takes the tree's parent as the window to notify, so it has to
        // run before AttachSkinScroll puts the tree inside a wrapper.
        m_tree.SetStartPath(m_strPath);
        m_tree.StartSearch();
        AttachSkinScroll(&m_tree, m_bmpFrame);
        m_cancel.SetFocus();
      }
      break;
    case kNetExpansionDone: m_bDragAllowed = 1; *result = 0; return TRUE;
    case kNetItemsReady:
      // The request belongs to the worker, which waits in SendMessage until this returns and frees
      // it later; the pointer must not be kept.
      m_tree.InsertPendingItems(reinterpret_cast<NetworkSearchRequest*>(wParam));
      ::InvalidateRect(m_tree.m_hWnd, nullptr, TRUE);
      *result = 0;
      return TRUE;
    case kNetReset:
      m_tree.ResetExpansion();
      *result = 0;
      return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->hwndFrom == m_tree.m_hWnd && hdr->code == TVN_SELCHANGEDW) {
        CString path;
        // The Network node and servers yield no path, so selecting one clears the choice and
        // disables Apply.
        if (!m_tree.GetSelectedNetworkPath(path)) path = CString(u"");
        m_strSelected = path;
        m_edit.SetWindowText(path);
        m_apply.EnableWindow(!path.IsEmpty());
        *result = 0;
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kCloseId && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
      // Keeps presses on the dialog from the base class, and so from dragging, until the tree
      // reports its first opened node through kNetExpansionDone.
      if (!m_bDragAllowed) {
        *result = 0;
        return TRUE;
      }
      break;
    default: break;
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}

INT_PTR SelectNetworkDestination(const CString& title, const CString& apply, CString& path, const CString& cancel,
                                 const CString& close) {
  CUXNetworkDestinationSelector dlg;
  dlg.m_nTitleSize = 14;
  dlg.m_strPath = path;
  dlg.m_strApply = apply;
  dlg.m_strCancel = cancel;
  dlg.m_strTitle = title;
  dlg.m_strClose = close;
  const INT_PTR result = dlg.DoModal();
  // Any other result, including a failed DoModal, leaves the caller's path unchanged.
  if (result == IDOK) path = dlg.m_strPath;
  return result;
}

}  // namespace UXStyle
