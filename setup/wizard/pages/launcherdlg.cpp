/*
 * Offers three ways of connecting the printer and turns the checked one into the code of the page
 * that follows. Next leads from OnClickedNext to ProcessSelectMethod, which gathers candidate
 * model names, asks the plug-in client about older drivers for them, and picks either a
 * fresh-install page or an update page. The choice travels in m_nNextDlg, while theApp carries the
 * flow number, the install kind and the scanner and test-page flags on to later pages. Models and
 * support settings come from gINIFile, and a null pointer there is treated as an empty
 * configuration.
 */
#include "launcherdlg.h"

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/requestxml.h"

namespace {

// Null means no configuration or no models, so callers have to test for it. The pointer leads into
// m_mapModels itself and holds only as long as that entry stays in the map.
const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// A missing plug-in client or a request that cannot be built gives FALSE, the same answer as "no
// older driver", so a question that fails steers the caller towards a fresh install.
BOOL AskOlder(DWORD kind, const std::u16string& model, DWORD connection) {
  if (!theApp.m_pPluginClient) return FALSE;
  IS_REQUEST request{};
  request.dwKind = kind;
  request.dwConnection = connection;
  CopyToField(request.szModel, 512, model);
  std::u16string xml;
  if (!BuildIsRequestXml(xml, request)) return FALSE;
  return theApp.m_pPluginClient->Is(xml.c_str());
}

// The box has no owner window and takes its language from theApp, because the static
// CheckAddPrinterDlg has no page object to ask.
void ShowNameMessage(std::u16string_view name, UINT id) {
  ShowLocalizedMessageBox(theApp.m_wUILanguage, nullptr, name, id, u"", 0, 0, 0, 0);
}

}  // namespace

// These flags live in theApp and outlast the page, so constructing the page puts them back to
// their starting values whatever an earlier pass left there.
CLauncherDlg::CLauncherDlg() : CWizardPage(kLauncherTemplate) {
  m_bMinimized = 0;
  theApp.m_bShowTestPageLink = TRUE;
  theApp.m_bInstallScannerDriver = FALSE;
}

void CLauncherDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kLauncherNextId, m_btnNext);
  DDX_Control(dx, kLauncherTitleId, m_title);
  DDX_Control(dx, kLauncherUsbId, m_radioUsb);
  DDX_Control(dx, kLauncherNetworkId, m_radioNetwork);
  DDX_Control(dx, kLauncherPortId, m_radioPort);
  DDX_Control(dx, kLauncherUsbTextId, m_textUsb);
  DDX_Control(dx, kLauncherNetworkTextId, m_textNetwork);
  DDX_Control(dx, kLauncherPortTextId, m_textPort);
  DDX_Control(dx, kLauncherBackId, m_btnBack);
}

// With no model configured USB stays on offer. Otherwise the first model alone decides, and later
// entries in the map are not looked at.
BOOL CLauncherDlg::UsbOffered() const {
  const CModelSetting* model = FirstModel();
  return !model || model->m_bSupportUSB;
}

BOOL CLauncherDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  EnableDragMove(1);
  // InitControls and LayoutControls work on the handles of the control members, so both have to
  // come after the base class has set the dialog up.
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  m_nFocusCtrlID = kLauncherNextId;
  // Exactly one radio starts checked: USB where it is offered, else network. CheckedRadio relies
  // on one being set.
  m_radioUsb.SetCheck(UsbOffered() ? 1 : 0);
  m_radioNetwork.SetCheck(UsbOffered() ? 0 : 1);
  m_radioPort.SetCheck(0);
  return TRUE;
}

void CLauncherDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kLauncherTitleId, u"IDS_TEXT_FLOW", 769, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherUsbId, u"IDS_RADIO_PERSONAL", 660, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherUsbTextId, u"IDS_PERSONAL_MSG", 650, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherNetworkId, u"IDS_RADIO_NETWORK", 659, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherNetworkTextId, u"IDS_NETWORK_MSG", 648, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherPortId, u"IDS_RADIO_PORT_EXIST", 1854, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherPortTextId, u"IDS_PORT_EXIST_MSG", 1855, language);
  SetLocalizedDlgItemText(m_hWnd, kLauncherNextId, u"IDS_BTN_NEXT", 517, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  if (!UsbOffered()) {
    for (HWND w : {m_radioUsb.m_hWnd, m_textUsb.m_hWnd}) {
      ::EnableWindow(w, FALSE);
      ::ShowWindow(w, SW_HIDE);
    }
    // WS_GROUP marks the first button of a radio group. With the USB button hidden the mark moves
    // to the network button, so that the two remaining radios still form a group with a visible
    // start.
    m_radioUsb.ModifyStyle(WS_GROUP, 0);
    m_radioNetwork.ModifyStyle(0, WS_GROUP);
  }
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  m_title.SetFontSize(23);
  for (UXStyle::CUXStaticText* t : {&m_textUsb, &m_textNetwork, &m_textPort}) t->SetFontSize(14);
  for (UXStyle::CStdRadioButton* r : {&m_radioUsb, &m_radioNetwork, &m_radioPort}) r->SetFontHeight(19);
}

void CLauncherDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  // 61 is the distance between two rows (325 - 264). Without USB the network radio lands at 325 -
  // 61 = 264, where the USB row would have been, and the port radio at 386 - 61 = 325.
  const int shift = UsbOffered() ? 0 : 61;
  if (UsbOffered()) {
    Place(m_radioUsb.m_hWnd, 118, 264, 570, 25);
    Place(m_textUsb.m_hWnd, 138, 288, 570, 35);
  }
  Place(m_radioNetwork.m_hWnd, 118, 325 - shift, 570, 25);
  Place(m_textNetwork.m_hWnd, 138, 349 - shift, 570, 35);
  Place(m_radioPort.m_hWnd, 118, 386 - shift, 570, 25);
  Place(m_textPort.m_hWnd, 138, 410 - shift, 570, 35);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
}

// Reads the state from the controls themselves, in the order shown on the page; 0 means none is
// checked.
int CLauncherDlg::CheckedRadio() const {
  for (int id : {kLauncherUsbId, kLauncherNetworkId, kLauncherPortId})
    if (::SendMessageW(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
  return 0;
}

void CLauncherDlg::FocusControl(int id) {
  // WM_NEXTDLGCTL with TRUE takes a window handle and lets the dialog manager update the default
  // button too, which a bare SetFocus would not do. An id with no control, such as 0 from
  // CheckedRadio, is passed over.
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

// Sets all three states itself, so the clicked radio ends up checked and the other two cleared.
void CLauncherDlg::OnClickedRadio(int id) {
  m_nFocusCtrlID = id;
  FocusControl(id);
  for (int other : {kLauncherUsbId, kLauncherNetworkId, kLauncherPortId})
    ::SendMessageW(::GetDlgItem(m_hWnd, other), BM_SETCHECK, other == id ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CLauncherDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  // The licence page's Next has cases for the flows 0, 1 and 14 alone. Leaving 5, 7 or 8 from an
  // earlier choice here would match none of them, and no next page would be picked there.
  theApp.m_flow = 0;
  theApp.m_bInstallScannerDriver = FALSE;
  m_nNextDlg = PAGE_LICENSE_AGREEMENT;
  SaveWindowPosition();
  OnOK();
}

void CLauncherDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  const int checked = CheckedRadio();
  const int method = checked == kLauncherUsbId ? 1 : checked == kLauncherNetworkId ? 2 : 3;
  FocusControl(checked);
  // Sent for the existing-port choice alone, before the page is chosen; its result is not looked
  // at.
  if (method == 3 && theApp.m_pPluginClient)
    theApp.m_pPluginClient->EnumTarget(
        u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>Use an Existing Port</title></root>");
  // The next page has to be stored before OnOK closes this one.
  m_nNextDlg = ProcessSelectMethod(method);
  SaveWindowPosition();
  OnOK();
}

// Looks for each supported model inside the printer and share names. For the model "X10", "Office
// X10" matches at position 7 and counts, while "X10 Office" matches at 0 and does not. A model
// found in two names is listed twice.
std::vector<std::u16string> CLauncherDlg::CandidateModels() {
  std::vector<std::u16string> texts, candidates;
  GetPrinterAndShareNames(texts);
  if (!gINIFile) return candidates;
  for (const std::u16string& model : gINIFile->m_vecSupportModels)
    for (const std::u16string& text : texts) {
      const size_t at = text.find(model);
      // A printer named after the model itself says nothing of an older driver.
      if (!model.empty() && at != std::u16string::npos && at >= 1) candidates.push_back(model);
    }
  // With no match the first supported model still gets asked about, so the list is empty only
  // without a configuration or without supported models.
  if (candidates.empty() && !gINIFile->m_vecSupportModels.empty())
    candidates.push_back(gINIFile->m_vecSupportModels.front());
  return candidates;
}

// Sets the flow for the chosen connection, then asks about each candidate until one has an older
// driver. Any method other than 1 and 2 is handled as an existing port.
int CLauncherDlg::ProcessSelectMethod(int method) {
  theApp.WriteLog(theApp.m_log, TRUE, u"ProcessSelectMethod: Start");
  theApp.m_bMethodChosen = TRUE;
  theApp.m_bShowTestPageLink = TRUE;
  theApp.m_bInstallScannerDriver = FALSE;
  DWORD connection = kConnectionUSB;
  if (method == 1) {
    theApp.m_flow = 7;
  } else if (method == 2) {
    theApp.m_flow = 8;
    connection = kConnectionNetworkWSD;
    // Drops the search settings and hand-entered targets of an earlier visit, so that they do not
    // carry over into this network choice.
    theApp.m_bCommunitySearch = FALSE;
    theApp.m_strCommunityName.clear();
    theApp.m_vecManualTargets.clear();
  } else {
    theApp.m_flow = 5;
    connection = kConnectionExistingPort;
  }
  const CModelSetting* first = FirstModel();
  int result = 0;
  BOOL olderScanner = FALSE;
  // A candidate without an older driver notes the fresh-install page and the loop goes on; the
  // first one with an older driver picks the update page and ends it. If the second of three has
  // one, the third is never asked about. CandidateModels is empty when gINIFile is null, which is
  // why the body may use the pointer untested.
  for (const std::u16string& candidate : CandidateModels()) {
    std::u16string model;
    // With this placeholder entry the candidate is set aside and the first supported model is
    // asked about instead.
    if (gINIFile->m_nSupportNum == 0 && !gINIFile->m_mapModels.empty() &&
        EqualsNoCase(gINIFile->m_mapModels.begin()->first, u"Unspecified Model")) {
      model = gINIFile->m_vecSupportModels.empty() ? u"" : gINIFile->m_vecSupportModels.front();
    } else {
      for (const auto& [name, setting] : gINIFile->m_mapModels)
        if (name == candidate && !setting.m_strFullModelName.empty()) {
          model = setting.m_strFullModelName;
          break;
        }
      // Used when no map entry gives a full name: "Acme" and "X10" become "Acme X10". An empty
      // manufacturer would leave a leading blank, hence the trimming.
      if (model.empty()) model = TrimBlanks(gINIFile->m_strSupportManufacturer + u" " + candidate);
    }
    const BOOL olderPrinter = AskOlder(7, model, connection);
    // The scanner is asked about only outside the web pack and when bit 8 is set in the first
    // model's mask. A TRUE here makes older true and so ends the loop in each branch, so the flag
    // stored afterwards belongs to the last candidate examined.
    if (!theApp.m_bWebPack && first && (first->m_dwDriverMask & 8)) olderScanner = AskOlder(8, model, connection);
    const BOOL older = olderPrinter || olderScanner;
    if (method == 1) {
      if (!older) {
        theApp.m_flowInstall = INSTALL_USB;
        result = PAGE_USB_INSTALL;
        continue;
      }
      theApp.m_flowInstall = UPDATE_USB;
      theApp.WriteLog(theApp.m_log, TRUE,
                      u"Settings not show Link PrintTestPage on case IDC_RADIO_PERSONAL(bExistOlderDriver == TRUE)");
      // An update turns the test-page link off; the constructor and the start of this method turn
      // it on again.
      theApp.m_bShowTestPageLink = FALSE;
      result = PAGE_PERSONAL_UPDATE;
      break;
    }
    if (method == 2) {
      if (!older) {
        theApp.m_flow = 8;
        theApp.m_nInstallMode = 2;
        result = PAGE_PRINTER_DISCOVERY;
        continue;
      }
      theApp.WriteLog(theApp.m_log, TRUE,
                      u"Settings not show Link PrintTestPage on case IDC_RADIO_NETWORK(bExistOlderDriver == TRUE)");
      theApp.m_bShowTestPageLink = FALSE;
      result = PAGE_LOCAL_UPDATE;
      break;
    }
    theApp.m_flowInstall = INSTALL_EXISTING_PORT;
    if (!older) {
      theApp.m_flow = 5;
      theApp.m_nInstallMode = 2;
      result = CheckAddPrinterDlg();
      continue;
    }
    theApp.WriteLog(theApp.m_log, TRUE,
                    u"Settings not show Link PrintTestPage on case IDC_RADIO_PORT_EXIST(bExistOlderDriver == TRUE)");
    theApp.m_bShowTestPageLink = FALSE;
    result = PAGE_LOCAL_UPDATE;
    break;
  }
  theApp.m_bInstallScannerDriver = olderScanner;
  theApp.WriteLog(theApp.m_log, TRUE, u"ProcessSelectMethod: End");
  return result;
}

// Chooses between the plain add-printer page and its _MM variant. The variant needs
// m_nEnableManyModes to be exactly 1 and an error code of 0 or 2 from the common INI file;
// everything else ends on the plain page.
int CLauncherDlg::CheckAddPrinterDlg() {
  theApp.WriteLog(theApp.m_log, TRUE, u"CheckAddPrinterDlg");
  const int manyModes = gINIFile ? gINIFile->m_nEnableManyModes : 0;
  theApp.WriteLog(theApp.m_log, TRUE, u"Value gINIFile->m_nEnableManyModes is:  %d", manyModes);
  if (manyModes == 0) return PAGE_ADD_PRINTER_EXP;
  if (manyModes != 1) {
    ShowNameMessage(u"MSG_ERR_FLAG_MANY_MODES", 1835);
    return PAGE_ADD_PRINTER_EXP;
  }
  // A missing common INI file counts as code 0, so it leads to the _MM page without a message.
  const int code = gCommonINIFile ? gCommonINIFile->GetErrorCode() : 0;
  theApp.WriteLog(theApp.m_log, TRUE, u"Value error gCommonINIFile (GetErrorCode()) is:  %d", code);
  if (code == 0) return PAGE_ADD_PRINTER_EXP_MM;
  if (code == 1 || code == 3 || code == 9) {
    ShowNameMessage(u"MSG_ERR_NAME_DRIVER", 1833);
    return PAGE_ADD_PRINTER_EXP;
  }
  // Code 2 shows the same message as 1, 3 and 9 but still goes on to the _MM page.
  if (code == 2) {
    ShowNameMessage(u"MSG_ERR_NAME_DRIVER", 1833);
    return PAGE_ADD_PRINTER_EXP_MM;
  }
  // Codes 4 to 8 have their own message; any other code, say 12, reaches the plain page silently.
  if (code >= 4 && code <= 8) ShowNameMessage(u"MSG_ERR_NAME_DRIVER_LEVER1", 1834);
  return PAGE_ADD_PRINTER_EXP;
}

BOOL CLauncherDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONUP) {
    // The position is relative to msg->hwnd, which may be a child control, so it is turned into
    // screen coordinates before being compared with the button. The casts to short keep negative
    // values: 0xFFFB is -5, not 65531.
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    RECT r;
    if (::GetWindowRect(m_btnNext.m_hWnd, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top &&
        at.y < r.bottom) {
      OnClickedNext();
      // TRUE keeps the message from being dispatched, so the button does not see this release and
      // cannot report a click of its own on top of the call above.
      return TRUE;
    }
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    m_nFocusCtrlID = id;
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    int next = 0;
    // Tab runs Back, checked radio, Next and round again, with Shift reversing it; the three
    // radios count as one stop. If none is checked next stays 0 and the base class gets the key.
    if (id == kLauncherBackId) next = back ? kLauncherNextId : CheckedRadio();
    else if (id == kLauncherNextId) next = back ? CheckedRadio() : kLauncherBackId;
    else if (id == kLauncherUsbId || id == kLauncherNetworkId || id == kLauncherPortId)
      next = back ? kLauncherBackId : kLauncherNextId;
    if (next) {
      m_nFocusCtrlID = next;
      FocusControl(next);
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CLauncherDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kLauncherUsbId:
      case kLauncherNetworkId:
      case kLauncherPortId: OnClickedRadio(LOWORD(wParam)); *result = 0; return TRUE;
      case kLauncherBackId: OnClickedBack(); *result = 0; return TRUE;
      case kLauncherNextId: OnClickedNext(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    // Focus moves after the base class has handled the message, and only when the window is being
    // shown (wParam not 0).
    if (wParam) FocusControl(kLauncherNextId);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
