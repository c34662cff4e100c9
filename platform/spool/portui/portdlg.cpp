#include "portdlg.h"

#include <cstring>

#include "platform/tcpxcv.h"
#include "platform/winerror.h"
#include "platform/winmessage.h"
#include "platform/winmsgbox.h"

CPortDlg::CPortDlg(HMODULE module, int templateId, const char16_t* monitor)
    : m_module(module), m_template(templateId), m_monitor(monitor) {}

BOOL CPortDlg::Run(HWND owner) {
  const INT_PTR r = DialogBoxParamW(reinterpret_cast<HINSTANCE>(m_module), MAKEINTRESOURCEW(m_template), owner, Proc,
                                    reinterpret_cast<LPARAM>(this));
  if (r == IDOK) return TRUE;
  if (r != -1) SetLastError(ERROR_CANCELLED);
  return FALSE;
}

std::u16string CPortDlg::Field(int id) const {
  WCHAR text[260] = {};
  GetDlgItemTextW(m_hWnd, id, text, 260);
  std::u16string s = text;
  const size_t first = s.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return u"";
  return s.substr(first, s.find_last_not_of(u" \t") - first + 1);
}

void CPortDlg::Limit(int id, int characters) const {
  SendDlgItemMessageW(m_hWnd, id, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

INT_PTR CPortDlg::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CPortDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CPortDlg*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->m_hWnd = window;
    self->OnInit();
    EnableWindow(GetDlgItem(window, IDOK), self->Ready());
    return TRUE;
  }
  if (!self || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDOK) {
    if (self->Ready()) self->OnOK();
  } else if (id == IDCANCEL) {
    EndDialog(window, IDCANCEL);
  } else if (HIWORD(wParam) == EN_CHANGE) {
    self->OnChange(id);
    EnableWindow(GetDlgItem(window, IDOK), self->Ready());
  } else {
    return FALSE;
  }
  return TRUE;
}

void CPortDlg::OnOK() {
  const std::u16string name = u",XcvMonitor " + m_monitor;
  PRINTER_DEFAULTSW access{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE xcv = nullptr;
  DWORD status = ERROR_SUCCESS, needed = 0;
  if (!OpenPrinterW(name.c_str(), &xcv, &access)) {
    status = GetLastError();
  } else {
    std::vector<BYTE> input = Input();
    if (!XcvDataW(xcv, u"AddPort", input.data(), static_cast<DWORD>(input.size()), nullptr, 0, &needed, &status))
      status = GetLastError();
    ClosePrinter(xcv);
  }
  if (status == ERROR_SUCCESS) {
    EndDialog(m_hWnd, IDOK);
    return;
  }
  WCHAR text[512] = {}, caption[128] = {};
  if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, status, 0, text, 512,
                      nullptr))
    text[0] = 0;
  GetWindowTextW(m_hWnd, caption, 128);
  MessageBoxW(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
}

std::vector<BYTE> NameInput(const std::u16string& name) {
  std::vector<BYTE> bytes((name.size() + 1) * sizeof(char16_t), 0);
  std::memcpy(bytes.data(), name.data(), name.size() * sizeof(char16_t));
  return bytes;
}
