#include "uidiskwrightdlg.h"

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu/tzlumodel.h"
#include "tzluuidllapp.h"
#include "uicommon.h"
#include "uidwrightversiondlg.h"
#include "uiselportmonitordlg.h"
#include "uiselprinterdlg.h"
#include "uispecifydirdlg.h"

namespace {
constexpr int kModel = 1065, kComment = 1067, kName = 1042, kDefault = 1043, kCombo = 1046, kPortText = 1037,
              kNetwork = 1038, kOthers = 1039, kBrowse = 1048, kVersion = 1044;
constexpr UINT kAboutCommand = 16;
constexpr int kIcon = 142;

std::u16string item_text(const std::u16string& port, const std::u16string& description) {
  return description.empty() ? port : port + u" (" + description + u")";
}
}  // namespace

CUIDiskwrightDlg::~CUIDiskwrightDlg() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void CUIDiskwrightDlg::FillPorts() {
  SendDlgItemMessageW(m_hWnd, kCombo, CB_RESETCONTENT, 0, 0);
  CStringList ports, descriptions;
  if (!m_pInst->GetPortList(0, ports, descriptions)) return;
  for (size_t i = 0; i < ports.GetCount(); ++i) {
    const std::u16string item = item_text(ports.GetAt(i), descriptions.GetAt(i));
    const LRESULT at = SendDlgItemMessageW(m_hWnd, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendDlgItemMessageW(m_hWnd, kCombo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                        static_cast<LPARAM>(ports.GetAt(i).size()));
  }
}

void CUIDiskwrightDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{1064, 226}, {1066, 227}, {1041, 186}, {kDefault, 190}, {1036, 187},
                                       {kNetwork, 188}, {kOthers, 189}, {IDCANCEL, 195}, {IDOK, 228}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 225, texts);
  if (m_hRes) SetDlgItemTextW(m_hWnd, kBrowse, Text(Early() ? 201 : 192).c_str());
  m_hIcon = LoadIconW(m_hRes, MAKEINTRESOURCEW(kIcon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  const std::u16string about = Text(101);
  if (HMENU menu = GetSystemMenu(m_hWnd, FALSE); menu && !about.empty()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, about.c_str());
  }
  m_pInst = theApp.m_pInst;
  m_pModel = theApp.m_pModel;
  m_pModel->SetModelNo(m_nModelNo);
  const WCHAR* display = nullptr;
  if (m_pModel->GetDispModel(&display) == 0 && display) SetDlgItemTextW(m_hWnd, kModel, display);
  WCHAR comment[1024] = {};
  m_pInst->GetPrinterComment(m_strExistPrinter.c_str(), comment);
  SetDlgItemTextW(m_hWnd, kComment, comment);
  SendDlgItemMessageW(m_hWnd, kComment, EM_LIMITTEXT, m_nOS == TZLU_OS_NT40 ? 259 : 255, 0);
  SendDlgItemMessageW(m_hWnd, kName, EM_LIMITTEXT,
                      m_nOS == TZLU_OS_NT40 ? 256 : (m_nOS == TZLU_OS_WIN2000 || m_nOS == TZLU_OS_WIN64) ? 220 : 31, 0);
  SetDlgItemTextW(m_hWnd, kName, m_strExistPrinter.c_str());
  WCHAR current[TZLU_MAX_PATH] = {};
  m_pInst->GetDefaultPrinterW(current);
  CheckDlgButton(m_hWnd, kDefault, m_strExistPrinter == current ? BST_CHECKED : BST_UNCHECKED);
  if (Early()) {
    ShowWindow(Item(kCombo), SW_HIDE);
    for (int id : {kNetwork, kOthers, kPortText}) ShowWindow(Item(id), SW_SHOW);
    SetDlgItemTextW(m_hWnd, kPortText, u"");
    if (TzLu_CheckNetworkAvailable()) {
      CheckDlgButton(m_hWnd, kNetwork, BST_CHECKED);
      CheckDlgButton(m_hWnd, kOthers, BST_UNCHECKED);
    } else {
      EnableWindow(Item(kNetwork), FALSE);
      CheckDlgButton(m_hWnd, kOthers, BST_CHECKED);
    }
  } else {
    ShowWindow(Item(kCombo), SW_SHOW);
    for (int id : {kNetwork, kOthers, kPortText}) ShowWindow(Item(id), SW_HIDE);
    FillPorts();
    const std::u16string placeholder = Text(159);
    SendDlgItemMessageW(m_hWnd, kCombo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(placeholder.c_str()));
    SendDlgItemMessageW(m_hWnd, kCombo, CB_SETITEMDATA, 0, static_cast<LPARAM>(-1));
    SendDlgItemMessageW(m_hWnd, kCombo, CB_SETCURSEL, 0, 0);
  }
  WCHAR version[TZLU_MAX_PATH] = {};
  if (TzLu_GetVersionInfoFromIni(version, m_hRes, m_wLang) && version[0]) SetDlgItemTextW(m_hWnd, kVersion, version);
  else SetDlgItemTextW(m_hWnd, kVersion, theApp.m_strVersion.c_str());
}

bool CUIDiskwrightDlg::OnCommand(WORD id, WORD code) {
  if (id == kCombo) {
    if (code == CBN_SELCHANGE) {
      const LRESULT sel = SendDlgItemMessageW(m_hWnd, kCombo, CB_GETCURSEL, 0, 0);
      if (sel != CB_ERR && SendDlgItemMessageW(m_hWnd, kCombo, CB_GETITEMDATA, 0, 0) == -1 &&
          SendDlgItemMessageW(m_hWnd, kCombo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0) != -1)
        SendDlgItemMessageW(m_hWnd, kCombo, CB_DELETESTRING, 0, 0);
    }
    return true;
  }
  if (id == kBrowse && code == BN_CLICKED) {
    OnBrowse();
    return true;
  }
  return false;
}

void CUIDiskwrightDlg::OnBrowse() {
  if (Early()) {
    CUISelPrinterDlg browse;
    browse.SetResHandle(m_hRes, m_wLang);
    if (IsDlgButtonChecked(m_hWnd, kNetwork) == BST_CHECKED) {
      std::u16string path;
      if (browse.BrowsePrinter(m_hWnd, path) && !path.empty()) SetDlgItemTextW(m_hWnd, kPortText, path.c_str());
      return;
    }
    browse.SetPortFilter(0);
    if (browse.DoModal(m_hWnd) == IDOK) SetDlgItemTextW(m_hWnd, kPortText, browse.GetPortName().c_str());
    return;
  }
  CUISelPortMonitorDlg add;
  add.SetResHandle(m_hRes, m_wLang);
  add.SetMonitorFilter(0);
  if (add.DoModal(m_hWnd) != IDOK) return;
  WCHAR port[255] = {}, description[255] = {};
  add.GetPortInfo(port, description);
  if (!port[0]) return;
  FillPorts();
  const std::u16string want = item_text(port, description);
  const LRESULT at =
      SendDlgItemMessageW(m_hWnd, kCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(want.c_str()));
  SendDlgItemMessageW(m_hWnd, kCombo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

bool CUIDiskwrightDlg::OnSysCommand(WPARAM command) {
  if ((command & ~WPARAM(0xF)) != kAboutCommand) return false;
  CUIDwrightVersionDlg about;
  about.SetResHandle(m_hRes, m_wLang);
  about.DoModal(m_hWnd);
  return true;
}

void CUIDiskwrightDlg::OnOK() {
  WCHAR existing[1024] = {};
  if (!m_pInst->GetPrinterComment(m_strExistPrinter.c_str(), existing)) return;
  const std::u16string comment = luui::ItemText(m_hWnd, kComment);
  std::u16string name = luui::TrimLeft(luui::ItemText(m_hWnd, kName));
  if (name.empty()) {
    Error(138, kName);
    return;
  }
  std::u16string port;
  if (Early()) {
    if (name.find_first_of(u"=\\;,") != std::u16string::npos) {
      Error(132, kName);
      return;
    }
    port = luui::ItemText(m_hWnd, kPortText);
    if (port.empty()) {
      Error(137);
      return;
    }
  } else {
    if (name.find_first_of(u"!\\,") != std::u16string::npos) {
      Error(133, kName);
      return;
    }
    const LRESULT sel = SendDlgItemMessageW(m_hWnd, kCombo, CB_GETCURSEL, 0, 0);
    const LRESULT cut = sel == CB_ERR ? -1 : SendDlgItemMessageW(m_hWnd, kCombo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (cut < 0) {
      Error(137, kCombo);
      return;
    }
    const LRESULT length = SendDlgItemMessageW(m_hWnd, kCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    SendDlgItemMessageW(m_hWnd, kCombo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    port = text.substr(0, static_cast<size_t>(cut));
  }
  WCHAR monitor[TZLU_MAX_PATH] = {};
  m_pInst->GetPortMonitorUsedPort(port.c_str(), monitor);
  CUISpecifyDirDlg writer;
  writer.SetResHandle(m_hRes, m_wLang);
  writer.m_strComment = comment;
  writer.m_strPort = port;
  writer.m_strPortMonitor = monitor;
  writer.m_strPrinterName = luui::Trim(name);
  writer.m_strExistPrinter = m_strExistPrinter;
  writer.m_nDefault = IsDlgButtonChecked(m_hWnd, kDefault) == BST_CHECKED ? 1 : 0;
  if (writer.DoModal(m_hWnd) != IDCANCEL) EndDialog(m_hWnd, IDOK);
}
