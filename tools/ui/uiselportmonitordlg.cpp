#include "uiselportmonitordlg.h"

#include <algorithm>
#include <vector>

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "tzluuidllapp.h"
#include "uicommon.h"
#include "uiselprinterdlg.h"

namespace {
constexpr int kNetwork = 1038, kOthers = 1039, kPath = 1070, kBrowse = 1048, kList = 1027;
constexpr int kMaxPath = 128;

void put(WCHAR* out, const std::u16string& s) {
  const size_t n = std::min(s.size(), size_t(254));
  std::copy_n(s.begin(), n, out);
  out[n] = 0;
}
}  // namespace

void CUISelPortMonitorDlg::GetPortInfo(WCHAR* port, WCHAR* description) const {
  if (port) std::copy(std::begin(m_szPort), std::end(m_szPort), port);
  if (description) std::copy(std::begin(m_szDescription), std::end(m_szDescription), description);
}

void CUISelPortMonitorDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{1025, 199}, {kNetwork, 188}, {kOthers, 189}, {1036, 200}, {kBrowse, 201},
                                       {1026, 202}, {IDOK, 203},     {IDCANCEL, 204}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 198, texts);
  m_pInst = theApp.m_pInst;
  SendDlgItemMessageW(m_hWnd, kPath, EM_LIMITTEXT, kMaxPath, 0);
  if (TzLu_CheckNetworkAvailable()) {
    CheckDlgButton(m_hWnd, kNetwork, BST_CHECKED);
    CheckDlgButton(m_hWnd, kOthers, BST_UNCHECKED);
  } else {
    EnableWindow(Item(kNetwork), FALSE);
    CheckDlgButton(m_hWnd, kOthers, BST_CHECKED);
  }
  CStringList names;
  std::vector<int> kinds;
  if (m_pInst->GetPortMonitorList(m_dwFilter, names, kinds))
    for (const auto& name : names) SendDlgItemMessageW(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  UpdateEnabling();
  UpdateOK();
}

void CUISelPortMonitorDlg::UpdateEnabling() {
  const bool network = IsDlgButtonChecked(m_hWnd, kNetwork) == BST_CHECKED;
  EnableWindow(Item(kList), !network);
  EnableWindow(Item(kPath), network);
  EnableWindow(Item(kBrowse), network);
}

void CUISelPortMonitorDlg::UpdateOK() {
  const bool network = IsDlgButtonChecked(m_hWnd, kNetwork) == BST_CHECKED;
  const bool ok = network ? !luui::Trim(luui::ItemText(m_hWnd, kPath)).empty()
                          : SendDlgItemMessageW(m_hWnd, kList, LB_GETCURSEL, 0, 0) != LB_ERR;
  EnableWindow(Item(IDOK), ok);
}

bool CUISelPortMonitorDlg::OnCommand(WORD id, WORD code) {
  switch (id) {
    case kNetwork:
    case kOthers:
      if (code == BN_CLICKED) {
        UpdateEnabling();
        UpdateOK();
      }
      return true;
    case kPath:
      if (code == EN_CHANGE) UpdateOK();
      return true;
    case kList:
      if (code == LBN_SELCHANGE) UpdateOK();
      return true;
    case kBrowse: {
      if (code != BN_CLICKED) return true;
      CUISelPrinterDlg browser;
      browser.SetResHandle(m_hRes, m_wLang);
      std::u16string path;
      if (browser.BrowsePrinter(m_hWnd, path) && !path.empty()) SetDlgItemTextW(m_hWnd, kPath, path.c_str());
      UpdateOK();
      return true;
    }
  }
  return false;
}

void CUISelPortMonitorDlg::OnOK() {
  CStringList ports, descriptions;
  if (!m_pInst->GetPortList(0, ports, descriptions)) return;
  std::vector<std::u16string> snapshot;
  for (size_t i = 0; i < ports.GetCount(); ++i) snapshot.push_back(ports.GetAt(i) + descriptions.GetAt(i));
  const size_t before = ports.GetCount();
  if (IsDlgButtonChecked(m_hWnd, kNetwork) == BST_CHECKED) {
    const std::u16string path = luui::ItemText(m_hWnd, kPath);
    if (m_pInst->IsExistPort(path.c_str())) {
      Error(144, path, 0);
      return;
    }
    if (!m_pInst->AddPrinterLocalPort_NT(path.c_str())) return;
  } else {
    const LRESULT sel = SendDlgItemMessageW(m_hWnd, kList, LB_GETCURSEL, 0, 0);
    if (sel != LB_ERR) {
      WCHAR name[255] = {};
      if (SendDlgItemMessageW(m_hWnd, kList, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) < 255)
        SendDlgItemMessageW(m_hWnd, kList, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
      std::copy(std::begin(name), std::end(name), m_szMonitor);
    }
    if (!m_pInst->AddPrinterPort(m_hWnd, m_szMonitor)) return;
  }
  ports.RemoveAll();
  descriptions.RemoveAll();
  if (!m_pInst->GetPortList(0, ports, descriptions) || ports.GetCount() == before || ports.IsEmpty()) return;
  size_t pick = ports.GetCount() - 1;
  for (size_t i = 0; i < ports.GetCount(); ++i)
    if (std::find(snapshot.begin(), snapshot.end(), ports.GetAt(i) + descriptions.GetAt(i)) == snapshot.end()) {
      pick = i;
      break;
    }
  put(m_szPort, ports.GetAt(pick));
  put(m_szDescription, descriptions.GetAt(pick));
  EndDialog(m_hWnd, IDOK);
}
