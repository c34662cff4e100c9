// The base of the library's dialogs: a modal dialog from the library's
// templates with a resource module and language for its texts. F1 help and
// context-menu requests are answered as handled; Cancel ends with IDCANCEL.
#pragma once
#include <string>

#include "platform/winuser.h"

class CUIDialog {
 public:
  explicit CUIDialog(int templateId) : m_nTemplate(templateId) {}
  virtual ~CUIDialog() = default;
  CUIDialog(const CUIDialog&) = delete;
  CUIDialog& operator=(const CUIDialog&) = delete;

  void SetResHandle(HMODULE module, WORD lang) {
    m_hRes = module;
    m_wLang = lang;
  }
  INT_PTR DoModal(HWND owner);

  HWND m_hWnd = nullptr;
  HMODULE m_hRes = nullptr;
  WORD m_wLang = 0;

 protected:
  virtual void OnInitDialog() {}
  virtual void OnOK() { EndDialog(m_hWnd, IDOK); }
  virtual void OnCancel() { EndDialog(m_hWnd, IDCANCEL); }
  // True when handled.
  virtual bool OnCommand(WORD /*id*/, WORD /*code*/) { return false; }
  virtual bool OnNotify(const NMHDR& /*header*/, LRESULT* /*result*/) { return false; }
  virtual bool OnSysCommand(WPARAM /*command*/) { return false; }
  // Anything else; true when handled, with the dialog's answer.
  virtual bool OnMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR* /*answer*/) { return false; }

  std::u16string Text(UINT id) const;
  HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
  // The error box of text `id` (its "%s" filled with `arg`); then the focus
  // goes to control `focus` when one is named.
  void Error(UINT id, int focus = 0);
  void Error(UINT id, const std::u16string& arg, int focus);
  void Focus(int id);

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  int m_nTemplate;
};
