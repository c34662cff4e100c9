#include "uidiskwrightmaindlg.h"

#include <algorithm>

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu/tzlumodel.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winprocess.h"
#include "tzluuidllapp.h"
#include "uicommon.h"
#include "uidiskwrightdlg.h"

namespace {
constexpr int kList = 1059, kOpenFolder = 1040;

bool listed(const CStringList* list, const std::u16string& name) {
  return list && std::find(list->begin(), list->end(), name) != list->end();
}
}  // namespace

void CUIDiskwrightMainDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{1000, 219}, {1025, 220}, {1001, 221}, {IDOK, 222}, {kOpenFolder, 223},
                                       {IDCANCEL, 182}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 218, texts);
  m_pInst = theApp.m_pInst;
  m_pModel = theApp.m_pModel;
  CStringList printers, drivers;
  if (m_pInst->GetPrinterList(&printers, &drivers, 0)) {
    const CStringList* models = m_pInst->GetModelNameList();
    for (size_t i = 0; i < printers.GetCount(); ++i) {
      int family = 0;
      if (!listed(models, drivers.GetAt(i)) || m_pModel->GetModelNoByInfModel(drivers.GetAt(i).c_str(), &family) != 0)
        continue;
      SendDlgItemMessageW(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printers.GetAt(i).c_str()));
    }
  }
  EnableWindow(Item(IDOK), FALSE);
}

bool CUIDiskwrightMainDlg::OnCommand(WORD id, WORD code) {
  if (id == kList) {
    if (code == LBN_SELCHANGE || code == LBN_SELCANCEL)
      EnableWindow(Item(IDOK), SendDlgItemMessageW(m_hWnd, kList, LB_GETCURSEL, 0, 0) != LB_ERR);
    return true;
  }
  if (id == kOpenFolder && code == BN_CLICKED) {
    // The spooler's folder stands for the system's printers folder.
    std::u16string folder;
    pel::utf8_to_utf16(pel::root_folder() + "/spool", folder);
    ShellExecuteW(m_hWnd, u"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  return false;
}

bool CUIDiskwrightMainDlg::CheckVersion() {
  const WCHAR* inf = nullptr;
  int kind = 0;
  if (m_pModel->GetInfModel(&inf) != 0 || !inf || m_pModel->GetDrvKind(&kind) != 0) return false;
  int result = 0;
  if (!m_pInst->CheckUplift(kind, &result, inf)) return false;
  if (result == 1 || result == 3) {
    Error(152);
    return false;
  }
  return true;
}

void CUIDiskwrightMainDlg::OnOK() {
  const LRESULT sel = SendDlgItemMessageW(m_hWnd, kList, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  const LRESULT length = SendDlgItemMessageW(m_hWnd, kList, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  std::u16string printer(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
  SendDlgItemMessageW(m_hWnd, kList, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(printer.data()));
  printer.resize(static_cast<size_t>(length > 0 ? length : 0));
  m_nOS = TzLu_GetOS();
  if ((m_nOS == TZLU_OS_NT40 && printer.size() > 256) ||
      ((m_nOS == TZLU_OS_WIN2000 || m_nOS == TZLU_OS_WIN64) && printer.size() > 220)) {
    Error(m_nOS == TZLU_OS_NT40 ? 146 : 157, kList);
    return;
  }
  WCHAR comment[1024] = {};
  if (!m_pInst->GetPrinterComment(printer.c_str(), comment)) return;
  const size_t bytes = luui::AnsiBytes(comment);
  if ((m_nOS == TZLU_OS_NT40 && bytes > 259) || ((m_nOS == TZLU_OS_WIN2000 || m_nOS == TZLU_OS_WIN64) && bytes > 255)) {
    Error(m_nOS == TZLU_OS_NT40 ? 147 : 158, kList);
    return;
  }
  CStringList printers, drivers;
  if (!m_pInst->GetPrinterList(&printers, &drivers, 0)) return;
  int family = -1;
  for (size_t i = 0; i < printers.GetCount(); ++i)
    if (printers.GetAt(i) == printer && m_pModel->GetModelNoByInfModel(drivers.GetAt(i).c_str(), &family) == 0) break;
  if (family < 0 || m_pModel->SetModelNo(family) != 0) return;
  int type = 0, kind = 0;
  m_pModel->GetDrvType(&type);
  m_pModel->GetDrvKind(&kind);

  // The check may take a while: nothing else may start meanwhile.
  HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  if (menu) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EnableWindow(Item(kOpenFolder), FALSE);
  EnableWindow(Item(IDCANCEL), FALSE);
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const bool pass = CheckVersion();
  SetCursor(old);
  EnableWindow(Item(kOpenFolder), TRUE);
  EnableWindow(Item(IDCANCEL), TRUE);
  if (menu) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND);
  if (!pass) return;

  CUIDiskwrightDlg settings;
  settings.SetResHandle(m_hRes, m_wLang);
  settings.m_nOS = m_nOS;
  settings.m_nModelNo = family;
  settings.m_nDrvType = type;
  settings.m_strExistPrinter = printer;
  settings.DoModal(m_hWnd);
}
