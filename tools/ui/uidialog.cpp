#include "uidialog.h"

#include "uicommon.h"

namespace {
constexpr UINT kHelp = 0x0053, kContextMenu = 0x007B;
}  // namespace

INT_PTR CUIDialog::DoModal(HWND owner) {
  return DialogBoxParamW(luui::DialogModule(), MAKEINTRESOURCEW(m_nTemplate), owner, &CUIDialog::Proc,
                         reinterpret_cast<LPARAM>(this));
}

std::u16string CUIDialog::Text(UINT id) const { return luui::Text(m_hRes, m_wLang, id); }

void CUIDialog::Focus(int id) {
  if (id) SetFocus(Item(id));
}

void CUIDialog::Error(UINT id, int focus) {
  luui::ErrorBox(m_hWnd, Text(id));
  Focus(focus);
}

void CUIDialog::Error(UINT id, const std::u16string& arg, int focus) {
  luui::ErrorBox(m_hWnd, luui::Format(Text(id), arg));
  Focus(focus);
}

INT_PTR CUIDialog::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(h, GWLP_USERDATA, lParam);
    auto* self = reinterpret_cast<CUIDialog*>(lParam);
    self->m_hWnd = h;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CUIDialog*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self) return FALSE;
  INT_PTR answer = 0;
  switch (msg) {
    case kHelp:
    case kContextMenu: return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if (self->OnCommand(id, code)) return TRUE;
      if (id == IDOK && code == BN_CLICKED) {
        self->OnOK();
        return TRUE;
      }
      if (id == IDCANCEL && code == BN_CLICKED) {
        self->OnCancel();
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (self->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), &result)) {
        SetWindowLongPtrW(h, DWLP_MSGRESULT, result);
        return TRUE;
      }
      return FALSE;
    }
    case WM_SYSCOMMAND: return self->OnSysCommand(wParam) ? TRUE : FALSE;
    case WM_NCDESTROY: self->m_hWnd = nullptr; break;
    default: break;
  }
  if (self->OnMessage(msg, wParam, lParam, &answer)) return answer;
  return FALSE;
}
