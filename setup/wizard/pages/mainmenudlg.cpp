#include "mainmenudlg.h"

#include <cctype>
#include <filesystem>

#include "app/localize.h"
#include "app/moduledir.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/utf.h"
#include "uxmessagebox.h"

namespace {

constexpr UINT kLinkClickMessage = 1234;
constexpr UINT kMaskQueryMessage = 1325;

// The driver kinds in the order the quick-setup button lists them.
struct ListedKind {
  DWORD bit;
  const char16_t* name;
};
constexpr ListedKind kListedKinds[] = {
    {0x40, u"ART_EX"}, {0x800, u"VPDL"}, {0x200, u"PS_J2"}, {0x400, u"PS_H2"},  {0x1000, u"PS_H3"},
    {0x4, u"FAX"},     {0x100, u"HB"},   {0x1, u"PCL"},     {0x2000, u"TIFF"},  {0x2, u"PS_COLOR"},
    {0x20, nullptr},   {0x10, u"PCL_V4"}, {0x4000, u"PS_J5"}, {0x8000, u"FAX"},
};


void Show(HWND control, BOOL on) {
  ::ShowWindow(control, on ? SW_SHOW : SW_HIDE);
  ::EnableWindow(control, on);
}

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c < 128) c = static_cast<char16_t>(std::toupper(static_cast<int>(c)));
  return s;
}

bool Exists(const std::u16string& path) {
  std::error_code ec;
  std::string narrow;
  pel::utf16_to_utf8(path, narrow);
  // The configuration writes its paths in the Windows form.
  for (char& c : narrow)
    if (c == '\\') c = '/';
  const auto type = std::filesystem::status(narrow, ec).type();
  return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::directory;
}

}  // namespace

CMainMenuDlg::CMainMenuDlg() : CWizardPage(kMainMenuTemplate) {
  if (m_wLanguage == 0) {
    std::vector<LANGID> supported;
    if (gINIFile)
      for (int l : gINIFile->m_vecUtilLang) supported.push_back(static_cast<LANGID>(l));
    m_wLanguage = ChooseUiLanguage(supported);
  }
}

void CMainMenuDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kMenuSetupId, m_btnSetup);
  DDX_Control(dx, kMenuDriverId, m_btnDriver);
  DDX_Control(dx, kMenuSoftwareId, m_btnSoftware);
  DDX_Control(dx, kMenuHeadingId, m_heading);
  DDX_Control(dx, kMenuLineId, m_line);
  DDX_Control(dx, kMenuSupportToolsId, m_linkSupportTools);
  DDX_Control(dx, kMenuManualUsbId, m_linkManualUSB);
}

const CModelSetting* CMainMenuDlg::FirstModel() const {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

BOOL CMainMenuDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Main Menu page");
  // The layout first: it decides which links exist at all.
  LayoutControls();
  InitControls();
  theApp.m_strCommunityName.clear();
  theApp.m_bCommunitySearch = FALSE;
  // A medium with its own USB installation needs no manual for it.
  if (gINIFile && gINIFile->m_bUSBInstallation) ::ShowWindow(m_linkManualUSB.m_hWnd, SW_HIDE);
  else ::ShowWindow(m_linkManualUSB.m_hWnd, SW_SHOW);
  UpdateData(FALSE);
  if (theApp.m_bSilentMode) {
    // A silent run never reaches the menu on purpose.
    theApp.SetResultCode(1603);
    m_nNextDlg = 0;
    EndDialog(IDOK);
  }
  return TRUE;
}

std::u16string CMainMenuDlg::QuickSetupContents() const {
  const LANGID language = GetPageLanguage();
  const CModelSetting* model = FirstModel();
  std::u16string text = GetLocalizedString(u"IDS_STATIC_INFO_OMAKASE_SETUP", 1842, language);
  if (!model) return text;
  const DWORD mask = model->m_dwQuickSetupDriverMask;
  for (const ListedKind& kind : kListedKinds)
    if ((mask & kind.bit) && kind.name)
      text += GetLocalizedString(u"IDS_" + Upper(kind.name) + u"_DRIVER", 1842, language);
  if (mask & 8) text += GetLocalizedString(u"IDS_SCAN_DRIVER", 1842, language);
  for (const auto& [kind, key] : model->m_mapQuickSetupSoftware)
    text += GetLocalizedString(u"IDS_" + Upper(key) + u"_SOFTWARE", 1842, language);
  return text;
}

void CMainMenuDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  const CModelSetting* model = FirstModel();
  auto text = [language](const char16_t* name, UINT id) {
    return CString(GetLocalizedString(name, id, language).c_str());
  };
  m_btnSetup.SetBitmaps(337, 339, 1767, 338, 0);
  m_btnSetup.AddText(text(u"IDS_STATIC_QUICK_SETUP", 740), 1, 20, 0, DT_CENTER, DT_SINGLELINE, 26, 40, 0);
  if (model && model->m_bSupportWireless)
    m_btnSetup.AddText(text(u"IDS_STATIC_WIFI_SETUP", 1771), 1, 80, 0, DT_CENTER, DT_SINGLELINE, 16, 22, 0);
  else
    m_btnSetup.AddText(text(u"IDS_STATIC_NO_WIFI_SETUP", 1818), 1, 80, 0, DT_CENTER, DT_SINGLELINE, 16, 22, 0);
  m_btnSetup.AddText(CString(QuickSetupContents().c_str()), 2, 20, 50, DT_SINGLELINE, DT_BOTTOM, 14, 20, 0);

  m_btnDriver.SetBitmaps(333, 335, 1766, 334, 0);
  if (theApp.m_bWebPack) {
    ::SetWindowTextW(m_btnDriver.m_hWnd, text(u"IDS_STATIC_OKONOMI_INSTALL_WEBPACK", 1839));
  } else {
    ::SetWindowTextW(m_btnSetup.m_hWnd, text(u"IDS_STATIC_QUICK_SETUP", 740));
    ::SetWindowTextW(m_btnSoftware.m_hWnd, text(u"IDS_STATIC_SOFTWARE", 1877));
    ::SetWindowTextW(m_btnDriver.m_hWnd, text(u"IDS_BTN_MN_DRIVER", 747));
    m_btnDriver.AddText(text(u"IDS_BTN_MN_DRIVER", 747), 2, 50, 0, DT_CENTER, DT_BOTTOM, 16, 22, 0);
  }
  m_btnSoftware.SetBitmaps(314, 316, 1765, 315, 0);
  m_btnSoftware.AddText(text(u"IDS_BTN_MN_SOFTWARE", 746), 2, 50, 0, DT_CENTER, DT_BOTTOM, 16, 22, 0);

  m_linkSupportTools.SetFontHeight(23);
  const CString tools = theApp.m_bWebPack ? text(u"IDS_SUPPORT_TOOLS_WEBPACK", 1840) : text(u"IDS_SUPPORT_TOOLS", 640);
  ::SetWindowTextW(m_linkSupportTools.m_hWnd, CString(u"<a>") + tools + CString(u"</a>"));

  m_linkManualUSB.SetFontSize(16);
  SetLocalizedDlgItemText(m_hWnd, kMenuManualUsbId, u"IDS_SETUP_USE_USB", 1811, language);

  m_heading.SetFontSize(26);
  m_heading.SetBold(FALSE);
  m_heading.SetTextAlign(DT_LEFT);
  const BOOL plainHeading = theApp.m_bWebPack || (gINIFile && !gINIFile->m_bQuickSetupEnabled);
  m_heading.SetText(plainHeading ? text(u"IDS_STATIC_OKONOMI_INSTALL_WEBPACK", 1839)
                                 : text(u"IDS_STATIC_OKONOMI_INSTALL", 730));
  m_line.SetFontSize(16);
  m_line.SetText(text(u"IDS_STATIC_INSTALL_DRIVER_SOFTWARE", 712));
}

void CMainMenuDlg::LayoutControls() {
  Place(m_btnSetup.m_hWnd, 40, 120, 450, 420);
  Place(m_btnSoftware.m_hWnd, 760, 240, 220, 260);
  const BOOL quickSetup = !gINIFile || gINIFile->m_bQuickSetupEnabled;
  const BOOL software = gINIFile && !gINIFile->m_bNoSoftwareList;
  if (!theApp.m_bWebPack && quickSetup) {
    Place(m_heading.m_hWnd, 520, 140, 460, 40);
    Place(m_line.m_hWnd, 520, 180, 460, 60);
    ::ShowWindow(m_line.m_hWnd, SW_SHOW);
    Show(m_btnSetup.m_hWnd, TRUE);
    Show(m_btnSoftware.m_hWnd, TRUE);
    Place(m_btnDriver.m_hWnd, 520, 240, 220, 260);
  } else {
    Place(m_heading.m_hWnd, 278, 160, 460, 40);
    ::ShowWindow(m_line.m_hWnd, SW_HIDE);
    Show(m_btnSetup.m_hWnd, FALSE);
    if (!theApp.m_bWebPack && software) {
      Show(m_btnSoftware.m_hWnd, TRUE);
      Place(m_btnSoftware.m_hWnd, 510, 240, 220, 260);
      Place(m_btnDriver.m_hWnd, 290, 240, 220, 260);
    } else {
      Show(m_btnSoftware.m_hWnd, FALSE);
      Place(m_btnDriver.m_hWnd, 400, 240, 220, 260);
    }
  }
  Place(m_linkSupportTools.m_hWnd, 40, 560, 300, 30);
  Place(m_linkManualUSB.m_hWnd, 520, 560, 460, 40);
  if (ManualSetupUSBPath().empty()) Show(m_linkManualUSB.m_hWnd, FALSE);
}

std::u16string CMainMenuDlg::ManualSetupUSBPath() const {
  if (!gINIFile || gINIFile->m_vecManualSetupUSBPath.empty()) return {};
  std::u16string path = TrimBlanks(PickLangValue(gINIFile->m_vecManualSetupUSBPath, GetPageLanguage()));
  if (path.empty()) return {};
  if (Exists(path)) return path;
  path = GetModuleDirectory() + path;
  return Exists(path) ? path : std::u16string();
}

void CMainMenuDlg::OnClickedSetup() {
  if (m_bBusy) return;
  theApp.m_flow = 1;
  if (!theApp.IsNetFrameworkInstalled()) {
    ShowWindow(SW_SHOWNORMAL);
    std::u16string message = GetLocalizedString(u"IDS_MSG_NET_FRAMEWORK_CONFIRM", 1829, GetPageLanguage());
    for (int i = 0; i < 2; ++i)
      if (const size_t at = message.find(u"%s"); at != std::u16string::npos)
        message.replace(at, 2, theApp.m_strNetFrameworkVersion);
    const int answer = UXStyle::UXMessageBox(CString(), CString(message.c_str()),
                                             LocalizedMessageBoxCaptions(GetPageLanguage()), 1, this, 0, 18, 14);
    if (answer == 2) return;
  }
  theApp.DoWaitCursor(1);
  const CModelSetting* model = FirstModel();
  const DWORD mask = model ? model->m_dwQuickSetupDriverMask : 0;
  theApp.m_vecDriverKinds.assign(1, mask & ~DWORD{8});
  theApp.m_bInstallScannerDriver = (mask & 8) ? TRUE : FALSE;
  m_bBusy = TRUE;
  ShowMask(TRUE);
  RestartAsAdministrator(this, u"REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK", PAGE_LICENSE_AGREEMENT);
  ShowMask(FALSE);
  m_bBusy = FALSE;
}

void CMainMenuDlg::OnClickedDriver() {
  if (m_bBusy) return;
  theApp.DoWaitCursor(1);
  theApp.m_flow = 14;
  m_bBusy = TRUE;
  ShowMask(TRUE);
  RestartAsAdministrator(this, u"REQUEST_DLG_LICENSE_AGREEMENT_NONE", PAGE_LICENSE_AGREEMENT);
  m_bBusy = FALSE;
  ShowMask(FALSE);
  const CModelSetting* model = FirstModel();
  const DWORD mask = theApp.m_bWebPack ? (gINIFile ? gINIFile->m_dwWebPackDriverMask : 0)
                                       : (model ? model->m_dwDriverMask : 0);
  if (theApp.m_vecDriverKinds.empty()) theApp.m_vecDriverKinds.push_back(0);
  theApp.m_vecDriverKinds[0] = mask;
}

void CMainMenuDlg::OnClickedSoftware() {
  if (m_bBusy) return;
  theApp.DoWaitCursor(1);
  theApp.m_flow = 0;
  m_nNextDlg = PAGE_SOFTWARE_INSTALL;
  SaveWindowPosition();
  OnOK();
}

void CMainMenuDlg::OnClickedSupportTools() {
  if (m_bBusy) return;
  theApp.DoWaitCursor(1);
  theApp.m_bConnectionSetUp = FALSE;
  m_nNextDlg = PAGE_SUPPORT_TOOLS;
  SaveWindowPosition();
  OnOK();
}

void CMainMenuDlg::OnClickedManualSetupUSB() {
  // The page stays; the manual opens in the desktop's viewer.
  const std::u16string path = ManualSetupUSBPath();
  if (!path.empty()) OpenFolderInExplorer(path);
}

BOOL CMainMenuDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && m_bBusy) return TRUE;
  if (msg->wParam == VK_LEFT || msg->wParam == VK_UP || msg->wParam == VK_RIGHT || msg->wParam == VK_DOWN) {
    HWND focus = ::GetFocus();
    m_nFocusId = focus ? ::GetDlgCtrlID(focus) : 0;
    // Arrow keys never move the focus off a link.
    if (m_nFocusId == kMenuSupportToolsId || m_nFocusId == kMenuManualUsbId) return FALSE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::GetFocus() == m_linkSupportTools.m_hWnd) {
    OnClickedSupportTools();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const BOOL back = ::GetKeyState(VK_SHIFT) < 0;
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), back)) m_nFocusId = ::GetDlgCtrlID(next);
  }
  if (msg->message == WM_LBUTTONUP) {
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    auto inside = [&at](HWND w) {
      RECT r;
      return w && ::IsWindowVisible(w) && ::GetWindowRect(w, &r) && at.x >= r.left && at.x < r.right &&
             at.y >= r.top && at.y < r.bottom;
    };
    if (inside(m_linkSupportTools.m_hWnd)) {
      OnClickedSupportTools();
      return TRUE;
    }
    if (inside(m_linkManualUSB.m_hWnd) && ::IsWindowEnabled(m_linkManualUSB.m_hWnd)) {
      OnClickedManualSetupUSB();
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CMainMenuDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kMenuSetupId: OnClickedSetup(); *result = 0; return TRUE;
      case kMenuDriverId: OnClickedDriver(); *result = 0; return TRUE;
      case kMenuSoftwareId: OnClickedSoftware(); *result = 0; return TRUE;
      case kMenuSupportToolsId: OnClickedSupportTools(); *result = 0; return TRUE;
      default: break;
    }
  }
  // Skinned links report a click with either message.
  if ((message == kLinkClickMessage || message == WM_NULL) && wParam != 0) {
    if (wParam == kMenuSupportToolsId) OnClickedSupportTools();
    else if (wParam == kMenuManualUsbId) OnClickedManualSetupUSB();
  }
  if (message == kMaskQueryMessage) {
    *result = 0;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
