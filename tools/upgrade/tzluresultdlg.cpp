/*
 * Shows a modal list with one row for each printer and its status. DoModal passes the object to
 * Proc, which stores it in the window's user data and lets OnInitDialog build the columns and
 * rows. The lists are references, not copies, so the caller must keep both alive until DoModal
 * returns; entry i of one belongs to entry i of the other. On OK the answer to the restart
 * question goes into the program's reboot flag.
 */
#include "tzluresultdlg.h"

#include <algorithm>

#include "lu/state.h"
#include "platform/listview.h"
#include "platform/winmsgbox.h"

namespace {

constexpr int kResultTemplate = 132, kList = 1002;
// Not in the window layer's headers: a help request and a context menu.
constexpr UINT kResultHelp = 0x0053, kResultContextMenu = 0x007B;
constexpr UINT kResultTitle = 262, kResultOk = 203, kTextPrinter = 344, kTextResult = 366, kTextRestart = 280,
               kResultAppName = 250;

std::u16string text(HMODULE res, WORD lang, UINT id) {
  const WCHAR* t = TzLu_GetResString(res, lang, id);
  return t ? std::u16string(t) : std::u16string();
}

}  // namespace

INT_PTR CTzLuResultDlg::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kResultTemplate), owner, &CTzLuResultDlg::Proc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CTzLuResultDlg::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(h, GWLP_USERDATA, lParam);
    auto* self = reinterpret_cast<CTzLuResultDlg*>(lParam);
    self->m_hWnd = h;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CTzLuResultDlg*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self) return FALSE;
  switch (msg) {
    case kResultContextMenu: return TRUE;
    case kResultHelp: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // OnOK runs before EndDialog, so its question box still has this window as owner. Cancel
        // skips it and leaves the reboot flag as it was.
        if (LOWORD(wParam) == IDOK) self->OnOK();
        EndDialog(h, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void CTzLuResultDlg::OnInitDialog() {
  SetWindowTextW(m_hWnd, text(m_hRes, m_wLang, kResultTitle).c_str());
  SetDlgItemTextW(m_hWnd, IDOK, text(m_hRes, m_wLang, kResultOk).c_str());
  HWND list = GetDlgItem(m_hWnd, kList);
  // The first column as wide as a long model name, the second as a status.
  const auto width = [&](const char16_t* sample) {
    // The width is measured in the list's own font; the 15 extra pixels keep the text off the
    // column's edges.
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(sample))) + 15;
  };
  // The column structure takes a writable pointer into these strings, so they must live until both
  // columns are inserted.
  std::u16string h0 = text(m_hRes, m_wLang, kTextPrinter), h1 = text(m_hRes, m_wLang, kTextResult);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  c.pszText = h0.data();
  c.cx = width(u"PEL WIDE 7905-XX");
  c.iSubItem = 0;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&c));
  c.pszText = h1.data();
  // At least as wide as the sample, and never narrower than a status shown
  // ("Not upgraded" is wider than the sample in most languages).
  c.cx = std::max(width(u"結果結w"), width(h1.c_str()));
  for (const auto& status : m_StatusList) c.cx = std::max(c.cx, width(status.c_str()));
  c.iSubItem = 1;
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&c));
  for (size_t i = 0; i < m_PrinterList.GetCount(); ++i) {
    // A printer without a matching status entry gets an empty second column instead of a read past
    // the end.
    std::u16string name = m_PrinterList.GetAt(i), status = i < m_StatusList.size() ? m_StatusList[i] : u"";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = name.data();
    // The list returns the row it really used, and the status must go to that row, not simply to
    // i.
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = status.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
  }
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The owner keeps the focus and selection states, so no row shows as selected.
  SendMessageW(list, LVM_SETCALLBACKMASK, LVIS_FOCUSED | LVIS_SELECTED, 0);
}

void CTzLuResultDlg::OnOK() {
  if (!m_bReboot) return;
  const std::u16string question = text(m_hRes, m_wLang, kTextRestart), caption = text(m_hRes, m_wLang, kResultAppName);
  // The flag is written for either answer: Yes sets it, No clears it.
  TzLu_SetRebootFlag(MessageBoxW(m_hWnd, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES);
}
