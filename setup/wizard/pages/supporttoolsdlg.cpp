#include "supporttoolsdlg.h"

#include <vector>

#include "app/localize.h"
#include "app/moduledir.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/requestxml.h"

namespace {

constexpr UINT kLinkClickMessage = 1234;
constexpr DWORD kPCLV4Driver = 16;


// What a driver creation tool is told: the page's UI language.
std::u16string ToolParameters(LANGID language) {
  const std::string number = std::to_string(language);
  return u"lang = " + std::u16string(number.begin(), number.end());
}

void Show(HWND control, BOOL on) {
  ::ShowWindow(control, on ? SW_SHOW : SW_HIDE);
  ::EnableWindow(control, on);
}

}  // namespace

std::u16string DefaultFirstPath(const LangValueList& list, int language) {
  if (list.empty()) return u"";
  std::u16string path = list.front().strValue;
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].nLangID == language) return list[i].strValue;
  return path;
}

std::u16string LanguageOrNeutralPath(const LangValueList& list, int language) {
  for (const LANG_VALUE& v : list)
    if (v.nLangID == language) {
      if (!TrimBlanks(v.strValue).empty()) return TrimBlanks(v.strValue);
      break;
    }
  for (const LANG_VALUE& v : list)
    if (v.nLangID == 0) return TrimBlanks(v.strValue);
  return u"";
}

std::u16string LanguageOrFirstPath(const LangValueList& list, int language) {
  for (const LANG_VALUE& v : list)
    if (v.nLangID == language) {
      if (!v.strValue.empty()) return v.strValue;
      break;
    }
  return list.empty() ? u"" : list.front().strValue;
}

CSupportToolsDlg::CSupportToolsDlg() : CWizardPage(kSupportToolsTemplate) {
  m_bMinimized = 1;
  // The IP setting pages start afresh from here.
  theApp.m_arrConfiguredMacs.clear();
  theApp.m_nSettingEntry = 1;
}

const CModelSetting* CSupportToolsDlg::FirstModel() const {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

void CSupportToolsDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kToolsIPId, m_btnIP);
  DDX_Control(dx, kToolsDriverToolId, m_btnDriverTool);
  DDX_Control(dx, kToolsVPDLToolId, m_btnVPDLTool);
  DDX_Control(dx, kToolsWirelessId, m_btnWireless);
  DDX_Control(dx, kToolsTitleId, m_title);
  DDX_Control(dx, kToolsInstructionId, m_instruction);
  DDX_Control(dx, kToolsLinkHeadingId, m_linkHeading);
  DDX_Control(dx, kToolsProductInfoId, m_linkProductInfo);
  DDX_Control(dx, kToolsManualId, m_linkManual);
  DDX_Control(dx, kToolsBackId, m_btnBack);
  DDX_Control(dx, kToolsSeparatorId, m_separator);
}

BOOL CSupportToolsDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  const CModelSetting* model = FirstModel();
  if (model && theApp.m_bSupportToolsRequest) {
    // The elevated restart goes on with the setting it was started for.
    if (model->m_bFeatureWireless && theApp.m_flow == 12) {
      OnClickedWirelessSetting();
      if (m_bLeft) return TRUE;
    }
    if (model->m_bFeatureIP && theApp.m_flow == 10) {
      OnClickedIPAddressSetting();
      if (m_bLeft) return TRUE;
    }
  }
  InitControls();
  LayoutControls();
  theApp.m_flow = 0;
  UpdateData(FALSE);
  return TRUE;
}

void CSupportToolsDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kToolsTitleId, u"IDS_STATIC_DLG_TLT_SUPPORT_TOOLS", 700, language);
  SetLocalizedDlgItemText(m_hWnd, kToolsInstructionId, u"IDS_STATIC_SPT_TAP_SOFTWARE_TO", 680, language);
  SetLocalizedDlgItemText(m_hWnd, kToolsLinkHeadingId, u"IDS_STATIC_SPT_USER_GUIDE", 1733, language);
  const struct {
    UXStyle::CStdHyperLink& link;
    const char16_t* name;
    UINT id;
  } links[] = {{m_linkProductInfo, u"IDS_STATIC_PRODUCT_INFO", 1735},
               {m_linkManual, u"IDS_STATIC_MODEL_SPECIFIC_MANUAL", 1739}};
  for (const auto& l : links) {
    const std::u16string text = u"<a>" + GetLocalizedString(l.name, l.id, language) + u"</a>";
    ::SetWindowTextW(l.link.m_hWnd, text.c_str());
    l.link.SetFontHeight(23);
  }
  SetLocalizedDlgItemText(m_hWnd, kToolsIPId, u"IDS_BTN_IP_ADRESS_SETTING", 1746, language);
  SetLocalizedDlgItemText(m_hWnd, kToolsWirelessId, u"IDS_BTN_WIRELESS_SETTING", 1744, language);
  m_title.SetFontSize(23, TRUE);
  m_instruction.SetFontSize(16, TRUE);
  m_linkHeading.SetFontSize(16, TRUE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_separator.SetBitmaps(kToolsSeparatorBitmap, kToolsSeparatorBitmap, kToolsSeparatorBitmap, kToolsSeparatorBitmap,
                         kToolsSeparatorBitmap);
  for (UXStyle::CUXButtonHelper* b : {&m_btnIP, &m_btnDriverTool, &m_btnVPDLTool, &m_btnWireless}) {
    b->SetTextFont(14, FALSE);
    b->SetColorScheme(0);
  }
  const CModelSetting* model = FirstModel();
  const BOOL webUpdate = gINIFile && gINIFile->m_bWebPack && gINIFile->m_dwWebPackDriverMask == kPCLV4Driver;
  const std::u16string tool = model ? DefaultFirstPath(model->m_vecDriverCreateToolPath, language) : u"";
  const std::u16string vpdl = model ? DefaultFirstPath(model->m_vecDriverCreateToolPathVPDL, language) : u"";
  if (webUpdate) {
    SetLocalizedDlgItemText(m_hWnd, kToolsDriverToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_WEBUP", 1841, language);
    SetLocalizedDlgItemText(m_hWnd, kToolsVPDLToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_WEBUP", 1841, language);
    return;
  }
  if (!tool.empty() && FileExistsInProgramFolder(tool))
    SetLocalizedDlgItemText(m_hWnd, kToolsDriverToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_ARTEX", 1867, language);
  else
    SetLocalizedDlgItemText(m_hWnd, kToolsDriverToolId, u"IDS_BTN_DRIVE_CREAT_TOOL", 1745, language);
  if (!vpdl.empty() && FileExistsInProgramFolder(vpdl))
    SetLocalizedDlgItemText(m_hWnd, kToolsVPDLToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_VPDL", 1850, language);
  else
    SetLocalizedDlgItemText(m_hWnd, kToolsVPDLToolId, u"IDS_BTN_DRIVE_CREAT_TOOL", 1745, language);
}

void CSupportToolsDlg::LayoutControls() {
  const int language = GetPageLanguage();
  m_nFocusCtrlID = 0;
  const CModelSetting* model = FirstModel();
  const BOOL webPack = theApp.m_bWebPack;

  const std::u16string info = gINIFile ? LanguageOrNeutralPath(gINIFile->m_vecFeaturesPath, language) : u"";
  const BOOL infoFound = gINIFile && !gINIFile->m_vecFeaturesPath.empty() && !info.empty() &&
                         FileExistsInProgramFolder(info);
  theApp.WriteLog(theApp.m_log, TRUE, u"Product Info[%s]: %s", infoFound ? u"Found" : u"NOT found",
                  (GetModuleDirectory() + info).c_str());
  BOOL manualFound = FALSE;
  if (model) {
    const std::u16string manual = LanguageOrFirstPath(model->m_vecModelSpecificManualPath, language);
    manualFound = !manual.empty() && FileExistsInProgramFolder(manual);
    theApp.WriteLog(theApp.m_log, TRUE, u"Model-Specific Manual[%s]: %s", manualFound ? u"Found" : u"NOT found",
                    (GetModuleDirectory() + manual).c_str());
  }
  const BOOL anyLink = (infoFound || manualFound) && !webPack;
  Place(m_separator.m_hWnd, 520, 200, 1, 250);
  Show(m_separator.m_hWnd, anyLink);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_instruction.m_hWnd, 120, 200, 380, 40);
  Place(m_linkHeading.m_hWnd, 600, 200, 380, 40);
  const bool manualFirst = !infoFound && manualFound && !webPack;
  Place(m_linkProductInfo.m_hWnd, 600, manualFirst ? 320 : 260, 350, 40);
  Place(m_linkManual.m_hWnd, 600, manualFirst ? 260 : 320, 350, 40);
  Show(m_linkProductInfo.m_hWnd, infoFound && !webPack);
  Show(m_linkManual.m_hWnd, manualFound && !webPack);
  Show(m_linkHeading.m_hWnd, anyLink);

  const BOOL ip = model && model->m_bFeatureIP, wireless = model && model->m_bFeatureWireless;
  auto shipped = [&](const LangValueList* list) -> BOOL {
    if (!list) return FALSE;
    const std::u16string path = DefaultFirstPath(*list, language);
    return !path.empty() && FileExistsInProgramFolder(path);
  };
  const struct {
    HWND button;
    BOOL shown;
  } stack[] = {{m_btnVPDLTool.m_hWnd, shipped(model ? &model->m_vecDriverCreateToolPathVPDL : nullptr)},
               {m_btnDriverTool.m_hWnd, shipped(model ? &model->m_vecDriverCreateToolPath : nullptr)},
               {m_btnIP.m_hWnd, ip},
               {m_btnWireless.m_hWnd, wireless}};
  int y = 250;
  for (const auto& b : stack) {
    Show(b.button, b.shown);
    if (!b.shown) continue;
    Place(b.button, 120, y, 320, 40);
    if (!m_nFocusCtrlID) m_nFocusCtrlID = ::GetDlgCtrlID(b.button);
    y += 60;
  }
}

void CSupportToolsDlg::Leave(int next) {
  m_nNextDlg = next;
  m_bLeft = TRUE;
  SaveWindowPosition();
  OnOK();
}

void CSupportToolsDlg::OnClickedBack() {
  if (m_bBusy) return;
  theApp.DoWaitCursor(1);
  Leave(PAGE_MAIN_MENU);
}

void CSupportToolsDlg::OnClickedDriverCreateTool() {
  const CModelSetting* model = FirstModel();
  if (m_bBusy || !model) return;
  ExecuteAsAdministrator(DefaultFirstPath(model->m_vecDriverCreateToolPath, GetPageLanguage()),
                         ToolParameters(GetPageLanguage()));
}

void CSupportToolsDlg::OnClickedDriverCreateToolVPDL() {
  const CModelSetting* model = FirstModel();
  if (m_bBusy || !model) return;
  ExecuteAsAdministrator(DefaultFirstPath(model->m_vecDriverCreateToolPathVPDL, GetPageLanguage()),
                         ToolParameters(GetPageLanguage()));
}

void CSupportToolsDlg::OnClickedProductInfo() {
  if (m_bBusy || !gINIFile || gINIFile->m_vecFeaturesPath.empty()) return;
  OpenFolderInExplorer(LanguageOrNeutralPath(gINIFile->m_vecFeaturesPath, GetPageLanguage()));
}

void CSupportToolsDlg::OnClickedModelSpecificManual() {
  const CModelSetting* model = FirstModel();
  if (m_bBusy || !model) return;
  const std::u16string manual = LanguageOrFirstPath(model->m_vecModelSpecificManualPath, GetPageLanguage());
  if (manual.empty()) return;
  OpenFolderInExplorer(GetModuleDirectory() + manual);
}

BOOL CSupportToolsDlg::EnsureAdministrator(const char16_t* request) {
  if (IsUserAdministrator()) return TRUE;
  ShowMask(TRUE);
  if (theApp.m_bSupportToolsRequest) {
    // This already is the elevated restart: no second one.
    ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_ADMIN", 400, u"IDS_ERR_TITLE", 574, 0, 0, 40);
  } else {
    m_bBusy = TRUE;
    // Restarted: the page has closed with 0; refused: it stays, told so.
    if (RestartAsAdministrator(this, request, PAGE_SUPPORT_TOOLS) == 1) m_bLeft = TRUE;
    m_bBusy = FALSE;
  }
  ShowMask(FALSE);
  return FALSE;
}

BOOL CSupportToolsDlg::ReadFirstUsbTarget(WIZARD_TARGET& target) {
  CPluginClient* client = theApp.m_pPluginClient;
  target = WIZARD_TARGET{};
  if (!client || client->EnumTarget(BuildTitleOnlyXml(u"USB Connection").c_str()) < 1) return FALSE;
  target = TakeFirstTarget();
  return TRUE;
}

void CSupportToolsDlg::FetchModeLists() {
  FetchListOnce(theApp.m_ipModeList, u"IP Mode List", ParseIPModeListXml);
  FetchListOnce(theApp.m_ipv4ModeList, u"IPv4 Mode List", ParseIPv4ModeListXml);
}

void CSupportToolsDlg::OnClickedIPAddressSetting() {
  if (m_bBusy) return;
  theApp.DoWaitCursor(1);
  if (!EnsureAdministrator(u"REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS")) return;
  const CModelSetting* model = FirstModel();
  theApp.m_vecFoundTargets.clear();
  theApp.m_flow = 10;
  const BOOL usb = model && model->m_bConnectionUSB, net = model && model->m_bConnectionNET;
  if (usb && net) return Leave(PAGE_SELECT_METHOD);
  if (usb) {
    theApp.m_nConnectMethod = 2;
    WIZARD_TARGET target;
    if (!ReadFirstUsbTarget(target)) return Leave(PAGE_CONNECT);
    FetchModeLists();
    return Leave(PAGE_DEFAULT_IP_SET);
  }
  if (net) {
    theApp.m_nConnectMethod = 5;
    return Leave(PAGE_SELECT_PRINTER);
  }
  // No route: the wizard ends.
  Leave(m_nNextDlg);
}

void CSupportToolsDlg::OnClickedWirelessSetting() {
  if (m_bBusy) return;
  theApp.DoWaitCursor(1);
  if (!EnsureAdministrator(u"REQUEST_DLG_CHANGE_WIRELESS_SUPPORT_TOOLS")) return;
  const CModelSetting* model = FirstModel();
  theApp.m_vecFoundTargets.clear();
  theApp.m_flow = 12;
  theApp.m_nSearchMode = 1;
  std::u16string answer;
  std::vector<std::u16string> profiles;
  if (GetTitledReply(u"Available Wireless Profile", answer) == ReplyRead::kRead && ParseStringListXml(answer, profiles) && !profiles.empty()) {
    theApp.m_szWirelessProfile = profiles.front();
    return Leave(PAGE_SEARCH_PRINTER);
  }
  const BOOL usb = model && model->m_bConnectionUSB, net = model && model->m_bConnectionNET;
  if (usb && net) return Leave(PAGE_SELECT_METHOD);
  if (net) {
    theApp.m_nConnectMethod = 6;
    return Leave(PAGE_SELECT_PRINTER);
  }
  if (!usb) return;
  theApp.m_nConnectMethod = 3;
  WIZARD_TARGET target;
  if (!ReadFirstUsbTarget(target)) return Leave(PAGE_CONNECT);
  theApp.m_curTarget = target;
  IS_REQUEST question{};
  question.dwKind = 1;
  CopyToField(question.szIPv4Address, 512, target.szIPv4Address);
  CopyToField(question.szIPv6Address, 512, target.szIPv6Address);
  CopyToField(question.szUsbPortName, 512, target.szUsbPortName);
  std::u16string xml;
  if (BuildIsRequestXml(xml, question) && theApp.m_pPluginClient && theApp.m_pPluginClient->Is(xml.c_str()))
    return Leave(PAGE_SELECT_AP);
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", 1662,
                          u"MSG_ERR_NOT_CONNECT_WLMODULE", 1531, 0, 0, 40);
  ShowMask(FALSE);
}

BOOL CSupportToolsDlg::PreTranslateMessage(MSG* msg) {
  auto over = [msg](HWND link) {
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    RECT r;
    return link && ::IsWindowVisible(link) && ::GetWindowRect(link, &r) && at.x >= r.left && at.x < r.right &&
           at.y >= r.top && at.y < r.bottom;
  };
  if (msg->message == WM_LBUTTONUP) {
    if (over(m_linkProductInfo.m_hWnd)) {
      OnClickedProductInfo();
      return TRUE;
    }
    if (over(m_linkManual.m_hWnd)) {
      OnClickedModelSpecificManual();
      return TRUE;
    }
  }
  if (msg->message == WM_KEYDOWN) {
    if (m_bBusy) return TRUE;
    if (msg->wParam == VK_RETURN) {
      HWND focus = ::GetFocus();
      if (focus && focus == m_linkProductInfo.m_hWnd) {
        OnClickedProductInfo();
        return TRUE;
      }
      if (focus && focus == m_linkManual.m_hWnd) {
        OnClickedModelSpecificManual();
        return TRUE;
      }
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CSupportToolsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kToolsBackId: OnClickedBack(); *result = 0; return TRUE;
      case kToolsIPId: OnClickedIPAddressSetting(); *result = 0; return TRUE;
      case kToolsWirelessId: OnClickedWirelessSetting(); *result = 0; return TRUE;
      case kToolsDriverToolId: OnClickedDriverCreateTool(); *result = 0; return TRUE;
      case kToolsVPDLToolId: OnClickedDriverCreateToolVPDL(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == kLinkClickMessage) {
    if (wParam == static_cast<WPARAM>(kToolsProductInfoId)) OnClickedProductInfo();
    else if (wParam == static_cast<WPARAM>(kToolsManualId)) OnClickedModelSpecificManual();
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam)
      if (HWND first = ::GetDlgItem(m_hWnd, kToolsVPDLToolId))
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
