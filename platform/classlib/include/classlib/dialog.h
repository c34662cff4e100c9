// A dialog from a template of the program's resources. The object
// subclasses the dialog at WM_INITDIALOG; DoModal runs a loop of its own that
// offers each message to PreTranslateMessage (innermost window first) before
// the dialog manager sees it.
#pragma once
#include "classlib/cstring.h"
#include "classlib/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Subclasses the dialog's control `id` with `control` once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The control's whole text into `value`, or `value` into the control.
void DDX_Text(CDataExchange* dx, int id, CString& value);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

  virtual INT_PTR DoModal();
  // The next DoModal runs on this template (as FindResourceExW and
  // LockResource give it) instead of the one by number.
  BOOL InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent = nullptr);
  // Asked on every pass of the modal loop; FALSE ends it.
  virtual BOOL ContinueModal() { return !ended_; }
  // The presenter has no input for the loop: TRUE once a message of the
  // dialog's own work (a worker thread's post) is queued, FALSE to end the
  // loop as it would without input.
  virtual BOOL WaitForOwnWork() { return FALSE; }
  // Modeless: the window is the caller's to destroy.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange*) {}
  BOOL UpdateData(BOOL save = TRUE);
  void EndDialog(int result);
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UINT m_nIDHelp;
  CWnd* m_pParentWnd;

 protected:
  bool ended_ = false;
  INT_PTR result_ = -1;
  const DLGTEMPLATE* m_lpDialogTemplate = nullptr;
  friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
