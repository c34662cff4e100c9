// What the monitors' add-port dialogs share: OK only while the fields say
// enough, and OK hands the monitor its "AddPort" record; a refusal is shown
// with the system's text of the monitor's answer and the dialog stays.
#pragma once
#include <string>
#include <vector>

#include "platform/winspool.h"
#include "platform/winuser.h"

class CPortDlg {
 public:
  CPortDlg(HMODULE module, int templateId, const char16_t* monitor);
  virtual ~CPortDlg() = default;
  CPortDlg(const CPortDlg&) = delete;
  CPortDlg& operator=(const CPortDlg&) = delete;

  // TRUE once the monitor added the port; FALSE with ERROR_CANCELLED when
  // the user cancelled.
  BOOL Run(HWND owner);

 protected:
  virtual void OnInit() {}
  // A field changed (OK is enabled again afterwards).
  virtual void OnChange(int id) { (void)id; }
  virtual bool Ready() const = 0;
  // The monitor's "AddPort" input.
  virtual std::vector<BYTE> Input() const = 0;

  // A control's text without blanks at its ends.
  std::u16string Field(int id) const;
  void Limit(int id, int characters) const;

  HWND m_hWnd = nullptr;

 private:
  static INT_PTR Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnOK();

  HMODULE m_module;
  int m_template;
  std::u16string m_monitor;
};

// The input of a monitor that takes a port name: UTF-16 with its NUL.
std::vector<BYTE> NameInput(const std::u16string& name);
