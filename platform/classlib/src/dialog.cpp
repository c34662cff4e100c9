/*
 * Runs dialogs made from templates, modeless through Create or modal through DoModal. Creation
 * passes the object to AfxDlgProc, which subclasses the window and calls OnInitDialog; that fills
 * the controls through UpdateData and DoDataExchange. OnOK copies them back and, like OnCancel,
 * calls EndDialog, whose recorded result DoModal returns once its loop ends.
 */
#include "classlib/dialog.h"

#include "classlib/module.h"
#include "platform/present.h"

// Attaches on the first exchange and does nothing on later ones, so UpdateData can run repeatedly.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (!control.m_hWnd) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

// The value is the button's check state, so a three-state box can give 2 as well as 0 and 1. A
// missing control leaves it untouched.
void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
  if (!item) return;
  if (dx->m_bSaveAndValidate) value = static_cast<int>(SendMessageW(item, BM_GETCHECK, 0, 0));
  else SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
  if (!item) return;
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextW(item, value.GetString());
    return;
  }
  const int length = ::GetWindowTextLengthW(item);
  // One unit more than the length, for the terminator: 5 characters need 6. The string is then cut
  // to the count actually copied.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int got = ::GetWindowTextW(item, text.data(), length + 1);
  text.resize(static_cast<size_t>(got < 0 ? 0 : got));
  value = CString(std::move(text));
}

// FALSE leaves a message to the dialog manager. WM_INITDIALOG carries the CDialog pointer given at
// creation.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* d = reinterpret_cast<CDialog*>(lParam);
  if (!d || !d->SubclassWindow(hwnd)) return TRUE;
  // The window was sized while it was made, before the object had it: the
  // object hears that WM_SIZE now, ahead of OnInitDialog, as it would have.
  RECT c{};
  ::GetClientRect(hwnd, &c);
  SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  // TRUE lets the dialog manager set the initial focus; FALSE says OnInitDialog has set it.
  return d->OnInitDialog();
}

// A null parent keeps the one already stored.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  if (parent) m_pParentWnd = parent;
  ended_ = false;
  HWND h = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId),
                              m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &AfxDlgProc,
                              reinterpret_cast<LPARAM>(this));
  // AfxDlgProc attaches the object during creation, so a differing m_hWnd means the subclassing
  // failed or the window is already gone.
  return h != nullptr && m_hWnd == h;
}

// Stores the pointer without copying, so the template must live until DoModal has created the
// window.
BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
  m_lpDialogTemplate = dialogTemplate;
  if (parent) m_pParentWnd = parent;
  return dialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal() {
  // The parent may be a child window; it is the top-level window that has to be disabled.
  HWND owner = m_pParentWnd ? GetAncestor(m_pParentWnd->m_hWnd, 2 /* GA_ROOT */) : nullptr;
  // Remembered so that an owner already disabled, say by an outer modal dialog, is not enabled at
  // the end.
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (m_lpDialogTemplate) {
    ended_ = false;
    HWND made = CreateDialogIndirectParamW(AfxGetResourceHandle(), m_lpDialogTemplate,
                                           m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &AfxDlgProc,
                                           reinterpret_cast<LPARAM>(this));
    if (!made || m_hWnd != made) return -1;
  } else if (!Create(m_nIDHelp, m_pParentWnd)) {
    return -1;
  }
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  HWND h = m_hWnd;
  ::ShowWindow(h, SW_SHOW);
  // IsWindow ends the loop when the window is destroyed without EndDialog; the result is then -1.
  while (ContinueModal() && IsWindow(h)) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // The quit message has been removed from the queue, so it is posted again for the outer
        // loop.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      if (AfxPreTranslateMessage(&m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
      continue;
    }
    // Reached with an empty queue. Frames are flushed before waiting, and the loop ends if neither
    // the wait nor WaitForOwnWork reports anything to do.
    pel_flush_frames();
    if (!pel_presenter()->wait_input(h) && !WaitForOwnWork()) break;
  }
  // The owner is enabled before the dialog goes; a disabled window cannot be activated, and
  // activation could pass to another window.
  if (ownerWasEnabled && IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (IsWindow(h)) ::DestroyWindow(h);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return ended_ ? result_ : -1;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// TRUE copies from the controls to the members, FALSE the other way.
BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::EndDialog(int result) {
  // The result is kept in the object, so DoModal can return it after the window is destroyed.
  ended_ = true;
  result_ = result;
  ::EndDialog(m_hWnd, result);
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Keys go through the dialog manager (Tab, arrows, Enter, Escape, mnemonics).
  if (msg->message >= WM_KEYDOWN && msg->message <= 0x0109 /* WM_KEYLAST */) return IsDialogMessageW(m_hWnd, msg);
  return FALSE;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  // Higher notification codes pass through, so EN_CHANGE from an edit control with the id IDOK
  // does not close the dialog.
  if (message == WM_COMMAND && HIWORD(wParam) <= 1) {  // a click, or a command of the keyboard
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      *result = 0;
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      *result = 0;
      return TRUE;
    }
  }
  return FALSE;
}
