#include "printerfounddlg.h"

#include <cctype>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "platform/wsprintf.h"

namespace {

constexpr UINT kLinkClickMessage = 1234;
constexpr size_t kMaxPrinterName = 62;

// The driver kinds in the order the installation list names them.
struct ListedKind {
  DWORD bit;
  const char16_t* name;
};
constexpr ListedKind kListedKinds[] = {
    {0x40, u"ART_EX"}, {0x800, u"VPDL"}, {0x200, u"PS_J2"},   {0x400, u"PS_H2"},  {0x1000, u"PS_H3"},
    {0x4, u"FAX"},     {0x100, u"HB"},   {0x1, u"PCL"},       {0x2000, u"TIFF"},  {0x2, u"PS_COLOR"},
    {0x20, nullptr},   {0x10, u"PCL_V4"}, {0x4000, u"PS_J5"}, {0x8000, u"FAX"},
};
constexpr int kScanAny = 0, kScanNetwork = 1, kScanUSB = 2;

const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c < 128) c = static_cast<char16_t>(std::toupper(static_cast<int>(c)));
  return s;
}


void Show(CWnd& control, BOOL on) {
  ::ShowWindow(control.m_hWnd, on ? SW_SHOW : SW_HIDE);
  ::EnableWindow(control.m_hWnd, on);
}

BOOL HasStockwatchFor(const CModelSetting& model, int language) {
  for (const LANG_VALUE& entry : model.m_vecStockwatchQSPath)
    if (entry.nLangID == language || entry.nLangID == 0) return TRUE;
  return FALSE;
}

std::u16string Trimmed(const std::u16string& s) {
  const size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  return s.substr(a, s.find_last_not_of(u' ') - a + 1);
}

}  // namespace

BOOL QuickSetupInstallsScanner() {
  const CModelSetting* model = FirstModel();
  if (!model || !(model->m_dwDriverMask & kDriverScan)) return FALSE;
  switch (model->m_nScanConnection) {
    case kScanAny: return TRUE;
    case kScanNetwork: return theApp.m_flowInstall == INSTALL_WIRELESS || theApp.m_flowInstall == INSTALL_ETHERNET;
    case kScanUSB: return theApp.m_flowInstall == INSTALL_USB;
    default: return FALSE;
  }
}

std::u16string QuickSetupInstallList(LANGID language) {
  const CModelSetting* model = FirstModel();
  if (!model) return {};
  std::u16string list;
  auto add = [&](const std::u16string& text) {
    // A kind without a text in the tables is left out.
    if (text.empty()) return;
    if (!list.empty()) list += u"\n";
    list += text;
  };
  for (const ListedKind& kind : kListedKinds)
    if ((model->m_dwQuickSetupDriverMask & kind.bit) && kind.name)
      add(GetLocalizedString(u"IDS_" + Upper(kind.name) + u"_DRIVER_ADDITION", 1239, language));
  if (QuickSetupInstallsScanner()) add(GetLocalizedString(u"IDS_SCAN_DRIVER_ADDITION", 1239, language));
  if (!list.empty()) list += u"\n";
  for (const auto& [kind, key] : model->m_mapQuickSetupSoftware) {
    const std::u16string text = GetLocalizedString(u"IDS_" + Upper(key) + u"_SOFTWARE_ADDITION", 1763, language);
    if (text.empty()) continue;
    if (!list.empty() && list.back() != u'\n') list += u"\n";
    list += text;
  }
  return list;
}

int ValidatePrinterName(const std::u16string& name) {
  if (name.empty() || name.front() == u' ' || name.size() > kMaxPrinterName) return 1;
  if (name.find_first_of(u"=,!\\;") != std::u16string::npos) return 1;
  std::vector<std::u16string> taken;
  GetPrinterAndShareNames(taken);
  return MakeUniqueName(taken, Trimmed(name), nullptr, u"", FALSE) ? 2 : 0;
}

CPrinterFoundDlg::CPrinterFoundDlg() : CWizardPage(kPrinterFoundTemplate) { m_bFocusOnEveryActivation = TRUE; }

BOOL CPrinterFoundDlg::QuickSetup() const { return theApp.m_flow == 1; }

void CPrinterFoundDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kFoundTitleId, m_title);
  DDX_Control(dx, kFoundPrinterId, m_printer);
  DDX_Control(dx, kFoundConnectId, m_connect);
  DDX_Control(dx, kFoundConnect2Id, m_connect2);
  DDX_Control(dx, kFoundGuideId, m_guide);
  DDX_Control(dx, kFoundListId, m_list);
  DDX_Control(dx, kFoundStockwatchId, m_checkStockwatch);
  DDX_Control(dx, kFoundOtherAPId, m_linkOtherAP);
  DDX_Control(dx, kFoundInstallId, m_btnInstall);
  DDX_Control(dx, kFoundCancelId, m_btnCancel);
  DDX_Control(dx, kFoundBackId, m_btnBack);
}

BOOL CPrinterFoundDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Printer Found page");
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  m_nFocusCtrlID = kFoundInstallId;
  return TRUE;
}

void CPrinterFoundDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  const std::u16string connectLine =
      GetLocalizedString(u"IDS_STATIC_CONNECT_TO", 679, language) + u" ;" + theApp.m_szWirelessProfile;
  if (QuickSetup()) {
    SetLocalizedDlgItemText(m_hWnd, kFoundGuideId, u"IDS_STATIC_INSTALL_GUIDE_1CLICK", 1755, language);
    m_guide.SetFontSize(16);
    ::SetWindowTextW(m_list.m_hWnd, QuickSetupInstallList(language).c_str());
    m_list.SetFontSize(14);
    SetLocalizedDlgItemText(m_hWnd, kFoundTitleId, u"IDS_STATIC_DLG_TLT_FOUND", 696, language);
    SetLocalizedDlgItemText(m_hWnd, kFoundStockwatchId, u"IDS_CHECK_INSTALL_STOCKWATCH", 1873, language);
    m_checkStockwatch.SetFontHeight(19);
    if (theApp.m_flowInstall != INSTALL_USB) SetConnectionLine(connectLine, 16);
  } else {
    SetLocalizedDlgItemText(m_hWnd, kFoundTitleId, u"IDS_STATIC_DLG_TLT_FOUND_CHANGE", 1783, language);
    SetConnectionLine(connectLine, 14);
  }
  WCHAR link[512] = {};
  wsprintfW(link, u"<a>%s</a>", GetLocalizedString(u"IDS_BTN_DIFFERENCE_ACCESS_POINT", 1021, language).c_str());
  ::SetWindowTextW(m_linkOtherAP.m_hWnd, link);
  m_linkOtherAP.SetFontHeight(19);
  SetLocalizedDlgItemText(m_hWnd, kFoundConnect2Id, u"IDS_STATIC_CONNECT_TO2", 681, language);
  SetLocalizedDlgItemText(m_hWnd, kFoundPrinterId, u"IDS_STATIC_PRINTER_FOUND", 733, language);
  SetLocalizedDlgItemText(m_hWnd, kFoundInstallId, u"IDS_BTN_INSTALL_NOW", 1660, language);
  SetLocalizedDlgItemText(m_hWnd, kFoundCancelId, u"IDS_BTN_CANCEL", 507, language);
  ::ShowWindow(m_btnCancel.m_hWnd, SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kFoundUnused3Id), SW_HIDE);
  m_title.SetFontSize(23);
  m_printer.SetFontSize(16);
  m_connect2.SetFontSize(16);
  m_btnInstall.SetTextFont(14, FALSE);
  m_btnInstall.SetColorScheme(1);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  if (!QuickSetup()) ::ShowWindow(m_connect2.m_hWnd, SW_HIDE);
  if (theApp.m_vecFoundTargets.empty()) {
    // No readable printer: the line names none, and shows no placeholder.
    WCHAR current[512] = {};
    ::GetWindowTextW(m_printer.m_hWnd, current, 512);
    std::u16string line(current);
    const size_t at = line.find(u"%s");
    if (at != std::u16string::npos) m_printer.SetText(line.erase(at, 2).c_str());
  } else {
    theApp.m_strInstallModel = theApp.m_vecFoundTargets.front().szModel;
    if (QuickSetup()) {
      // The table's text holds the model's place; an older one ends where it goes.
      WCHAR current[512] = {};
      ::GetWindowTextW(m_printer.m_hWnd, current, 512);
      std::u16string line(current);
      const size_t at = line.find(u"%s");
      if (at != std::u16string::npos) line.replace(at, 2, theApp.m_strInstallModel);
      else line += u" " + theApp.m_strInstallModel;
      m_printer.SetText(line.c_str());
    } else {
      std::vector<std::u16string> taken;
      GetPrinterAndShareNames(taken);
      std::u16string proposal;
      if (MakeUniqueName(taken, theApp.m_strInstallModel, &proposal, GetLocalizedString(u"MSG_COPY", 399, language),
                         TRUE))
        m_strProposedName = proposal;
      else
        m_strProposedName = theApp.m_strInstallModel;
    }
  }
  UpdateData(TRUE);
}

void CPrinterFoundDlg::SetConnectionLine(const std::u16string& line, int points) {
  m_connect.SetFontSize(points, FALSE);
  m_connect.SetTextAlign(1, FALSE);
  m_connect.SetText(line.c_str());
  // The profile's name stands beside the sentence as a piece of its own.
  m_connect.BuildLinkSegments({1}, {0});
}

void CPrinterFoundDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnInstall, 740, 410, 160, 40);
  const BOOL usb = theApp.m_flowInstall == INSTALL_USB;
  for (int id : {kFoundUnused1Id, kFoundUnused2Id}) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  }
  if (QuickSetup()) {
    Place(m_guide, 120, 200, 800, 30);
    Place(m_list, 150, 330, 800, 80);
    const CModelSetting* model = FirstModel();
    const BOOL stockwatch = model && HasStockwatchFor(*model, static_cast<int>(GetPageLanguage()));
    Place(m_checkStockwatch, 145, 420, 300, 30);
    if (!stockwatch) {
      m_checkStockwatch.SetCheck(0);
      Show(m_checkStockwatch, FALSE);
    }
    Place(m_connect2, 120, 300, 420, 30);
    Place(m_printer, 120, usb ? 247 : 240, 800, 30);
    if (usb) Show(m_connect, FALSE);
    Show(m_linkOtherAP, FALSE);
  } else {
    Show(m_guide, FALSE);
    Show(m_list, FALSE);
    Show(m_checkStockwatch, FALSE);
    Show(m_connect2, FALSE);
    Show(m_printer, FALSE);
    Place(m_linkOtherAP, 120, 300, 300, 20);
  }
}

void CPrinterFoundDlg::OnClickedInstallNow() {
  UpdateData(TRUE);
  if (QuickSetup()) {
    theApp.m_bInstallScannerDriver = QuickSetupInstallsScanner();
    theApp.DoWaitCursor(1);
    m_nNextDlg = theApp.m_flowInstall == INSTALL_USB ? PAGE_PROGRESS : PAGE_PRINTER_FOUND_CONNECT;
    SaveWindowPosition();
    OnOK();
    return;
  }
  theApp.DoWaitCursor(1);
  // A malformed or taken name keeps the page, without a message.
  if (ValidatePrinterName(m_strProposedName) == 0) {
    theApp.m_strInstallModel = m_strProposedName;
    m_nNextDlg = PAGE_PRINTER_FOUND_CONNECT;
    SaveWindowPosition();
    OnOK();
    return;
  }
  theApp.DoWaitCursor(0);
  UpdateData(FALSE);
}

void CPrinterFoundDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  if (QuickSetup()) {
    m_nNextDlg = PAGE_LICENSE_AGREEMENT;
  } else {
    theApp.m_bSupportToolsRequest = FALSE;
    theApp.m_flow = 0;
    m_nNextDlg = PAGE_SUPPORT_TOOLS;
  }
  SaveWindowPosition();
  OnOK();
}

void CPrinterFoundDlg::OnClickedOtherAccessPoint() {
  theApp.DoWaitCursor(1);
  m_nNextDlg = PAGE_SELECT_METHOD;
  SaveWindowPosition();
  OnOK();
}

void CPrinterFoundDlg::OnClickedStockwatch() {
  CModelSetting* model = gINIFile && !gINIFile->m_mapModels.empty() ? &gINIFile->m_mapModels.begin()->second : nullptr;
  if (model) model->m_mapSoftwareChoice[u"Stockwatch"] = m_checkStockwatch.GetCheck() == BST_CHECKED ? 1 : 0;
}

BOOL CPrinterFoundDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN || msg->message == WM_KEYDOWN || msg->wParam == VK_TAB) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) {
    ConfirmExit();
    return TRUE;
  }
  const BOOL linkOn = ::IsWindowEnabled(m_linkOtherAP.m_hWnd) && ::IsWindowVisible(m_linkOtherAP.m_hWnd);
  if (linkOn && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::GetFocus() == m_linkOtherAP.m_hWnd) {
    OnClickedOtherAccessPoint();
    return TRUE;
  }
  if (linkOn && msg->message == WM_LBUTTONUP) {
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    RECT r{};
    if (::GetWindowRect(m_linkOtherAP.m_hWnd, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top &&
        at.y < r.bottom) {
      OnClickedOtherAccessPoint();
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CPrinterFoundDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kFoundInstallId: OnClickedInstallNow(); *result = 0; return TRUE;
      case kFoundBackId: OnClickedBack(); *result = 0; return TRUE;
      case kFoundCancelId: ConfirmExit(); *result = 0; return TRUE;
      case kFoundStockwatchId: OnClickedStockwatch(); *result = 0; return TRUE;
      default: break;
    }
  }
  if ((message == WM_NULL || message == kLinkClickMessage) && wParam == kFoundOtherAPId &&
      ::IsWindowEnabled(m_linkOtherAP.m_hWnd)) {
    OnClickedOtherAccessPoint();
    *result = 0;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
