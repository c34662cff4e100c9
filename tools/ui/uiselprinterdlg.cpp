#include "uiselprinterdlg.h"

#include "lu/tzluinst.h"
#include "platform/winshbrowse.h"
#include "tzluuidllapp.h"
#include "uicommon.h"

namespace {
constexpr int kList = 1035;
}  // namespace

void CUISelPrinterDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{1025, 206}, {IDOK, 203}, {IDCANCEL, 204}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 205, texts);
  CStringList ports, descriptions;
  if (theApp.m_pInst->GetPortList(static_cast<DWORD>(m_nFilter), ports, descriptions)) {
    for (size_t i = 0; i < ports.GetCount(); ++i) {
      m_Ports.push_back(ports.GetAt(i));
      const std::u16string item = ports.GetAt(i) + u" (" + descriptions.GetAt(i) + u")";
      const LRESULT at = SendDlgItemMessageW(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      SendDlgItemMessageW(m_hWnd, kList, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
  }
  EnableWindow(Item(IDOK), FALSE);
}

bool CUISelPrinterDlg::OnCommand(WORD id, WORD code) {
  if (id != kList || code != LBN_SELCHANGE) return false;
  const LRESULT sel = SendDlgItemMessageW(m_hWnd, kList, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) {
    m_strPort.clear();
    EnableWindow(Item(IDOK), FALSE);
    return true;
  }
  const size_t at = static_cast<size_t>(SendDlgItemMessageW(m_hWnd, kList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  m_strPort = at < m_Ports.size() ? m_Ports[at] : std::u16string();
  EnableWindow(Item(IDOK), TRUE);
  return true;
}

namespace {
int caption_callback(HWND browser, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED) {
    const auto* self = reinterpret_cast<const CUISelPrinterDlg*>(data);
    SetWindowTextW(browser, luui::Text(self->m_hRes, self->m_wLang, 205).c_str());
  }
  return 0;
}
}  // namespace

bool CUISelPrinterDlg::BrowsePrinter(HWND owner, std::u16string& path) {
  const std::u16string title = luui::Text(m_hRes, m_wLang, 119);
  WCHAR display[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.pidlRoot = nullptr;  // no network folder to root it at: the desktop
  bi.pszDisplayName = display;
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_BROWSEFORPRINTER;
  bi.lpfn = caption_callback;
  bi.lParam = reinterpret_cast<LPARAM>(this);
  LPITEMIDLIST item = SHBrowseForFolderW(&bi);
  path.clear();
  if (!item) return false;
  WCHAR chosen[MAX_PATH] = {};
  if (SHGetPathFromIDListW(item, chosen)) path = chosen;
  ILFree(item);
  return !path.empty();
}
