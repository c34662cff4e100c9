#include "uimakedirdlg.h"

#include "lu/files.h"
#include "uicommon.h"

namespace {
constexpr int kFolder = 1028;
constexpr int kMaxChars = 245;
}  // namespace

void CUIMakeDirDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{IDOK, 203}, {IDCANCEL, 204}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 235, texts);
  SendDlgItemMessageW(m_hWnd, kFolder, EM_LIMITTEXT, kMaxChars, 0);
  SetDlgItemTextW(m_hWnd, kFolder, m_strFolder.c_str());
  const size_t n = luui::ItemText(m_hWnd, kFolder).size();
  EnableWindow(Item(IDOK), n >= 1 && n <= kMaxChars);
}

bool CUIMakeDirDlg::OnCommand(WORD id, WORD code) {
  if (id != kFolder || code != EN_CHANGE) return false;
  const size_t n = luui::ItemText(m_hWnd, kFolder).size();
  EnableWindow(Item(IDOK), n >= 1 && n <= kMaxChars);
  return true;
}

void CUIMakeDirDlg::OnOK() {
  m_strFolder = luui::ItemText(m_hWnd, kFolder);
  if (TzLu_IsExistDir(m_strFolder.c_str()) == 1) {
    Error(130, m_strFolder, kFolder);
    return;
  }
  if (!TzLu_MkDir(m_strFolder.c_str())) {
    Error(121, m_strFolder, kFolder);
    return;
  }
  EndDialog(m_hWnd, IDOK);
}
