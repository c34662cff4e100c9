#include "selectmethoddlg.h"

#include <cstring>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "uxmessagebox.h"

namespace {

int Enumerate(const char16_t* title) {
  CPluginClient* client = theApp.m_pPluginClient;
  const std::u16string request = TitleRequest(title);
  return client ? client->EnumTarget(request.c_str()) : 0;
}

}  // namespace

CSelectMethodDlg::CSelectMethodDlg() : CWizardPage(kSelectMethodTemplate) {
  m_bMinimized = 0;
  m_bFocusOnEveryActivation = TRUE;
}

void CSelectMethodDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSelectMethodNextId, m_btnNext);
  DDX_Control(dx, kSelectMethodBackId, m_btnBack);
  DDX_Control(dx, kSelectMethodNetworkId, m_radioNetwork);
  DDX_Control(dx, kSelectMethodUsbId, m_radioUsb);
  DDX_Control(dx, kSelectMethodTitleId, m_title);
  DDX_Control(dx, kSelectMethodQuestionId, m_question);
}

BOOL CSelectMethodDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  m_nFocusCtrlID = kSelectMethodNetworkId;
  ::SendMessageW(m_radioNetwork.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
  return TRUE;
}

void CSelectMethodDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  if (theApp.m_flow == FLOW_CHANGE_IP)
    SetLocalizedDlgItemText(m_hWnd, kSelectMethodTitleId, u"IDS_STATIC_IP_CONFIG", 720, language);
  else if (theApp.m_flow == FLOW_CHANGE_FAX)
    SetLocalizedDlgItemText(m_hWnd, kSelectMethodTitleId, u"IDS_STATIC_FAX_CONFIG", 713, language);
  else if (theApp.m_flow == FLOW_CHANGE_WIRELESS)
    SetLocalizedDlgItemText(m_hWnd, kSelectMethodTitleId, u"IDS_STATIC_WIRELESS_CONFIG", 750, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectMethodQuestionId, u"IDS_STATIC_IS_CONNECT", 721, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectMethodNextId, u"IDS_BTN_NEXT", 517, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectMethodNetworkId, u"IDS_RADIO_NET", 658, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectMethodUsbId, u"IDS_RADIO_USB", 665, language);
  ::SendMessageW(m_radioNetwork.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
  m_title.SetFontSize(23);
  m_question.SetFontSize(14);
  m_radioNetwork.SetFontHeight(19);
  m_radioUsb.SetFontHeight(19);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CSelectMethodDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_question.m_hWnd, 119, 204, 800, 20);
  Place(m_radioNetwork.m_hWnd, 118, 265, 120, 25);
  Place(m_radioUsb.m_hWnd, 118, 323, 120, 25);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
}

BOOL CSelectMethodDlg::NetworkChecked() const {
  return ::SendMessageW(m_radioNetwork.m_hWnd, BM_GETCHECK, 0, 0) != 0;
}

void CSelectMethodDlg::FocusControl(int id) {
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

void CSelectMethodDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CSelectMethodDlg::ShowNotGet() {
  UXStyle::CUXMessageBoxButtons captions;
  captions.m_strOK = GetLocalizedString(u"IDS_BTN_OK", 518, GetPageLanguage()).c_str();
  const std::u16string text = GetLocalizedString(u"MSG_ERR_NOT_GET", 405, GetPageLanguage());
  ShowMask(TRUE);
  UXStyle::UXMessageBox(CString(), CString(text.c_str()), captions, 0, this, 0, 18, 14, 40, 0);
  ShowMask(FALSE);
}

void CSelectMethodDlg::NextWireless() {
  if (NetworkChecked()) {
    theApp.m_nConnectMethod = CONNECT_WIRELESS_NETWORK;
    return Leave(PAGE_SELECT_PRINTER);
  }
  theApp.m_nConnectMethod = CONNECT_WIRELESS_USB;
  const int count = Enumerate(u"USB Connection for Wi-Fi Setup");
  if (count < 1) return Leave(PAGE_CONNECT);
  if (count > 1) return Leave(PAGE_DISCONNECT);
  theApp.m_curTarget = TakeFirstTarget();
  if (AskWlanOption(theApp.m_curTarget)) return Leave(PAGE_SELECT_AP);
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", 1662,
                          u"MSG_ERR_NOT_CONNECT_WLMODULE", 1531, 0, 0, 40);
  ShowMask(FALSE);
  // The user stays on the page and answers again.
  theApp.DoWaitCursor(0);
}

void CSelectMethodDlg::NextFax() {
  if (NetworkChecked()) {
    theApp.m_nConnectMethod = CONNECT_FAX_NETWORK;
    return Leave(PAGE_SELECT_PRINTER);
  }
  theApp.m_nConnectMethod = CONNECT_FAX_USB;
  if (Enumerate(u"USB Connection") <= 0) return Leave(PAGE_CONNECT);
  // Several printers: the first one is taken.
  TakeFirstTarget();
  FetchListOnce(theApp.m_faxCountryList, u"Fax Country List", ParseFaxCountryListXml);
  FetchListOnce(theApp.m_faxLineTypeList, u"Fax Line Type List", ParseFaxLineTypeListXml);
  FetchListOnce(theApp.m_faxTonePulseList, u"Fax Tone Pulse List", ParseFaxTonePulseListXml);
  std::u16string reply;
  std::memset(&theApp.m_currentFaxSettings, 0, sizeof theApp.m_currentFaxSettings);
  // An answer without a size is as unreadable as one whose second call
  // fails: the fax page follows with empty settings all the same.
  if (GetTitledReply(u"Current Fax Settings", reply) != ReplyRead::kRead ||
      !ParseCurrentFaxSettingsXml(reply, theApp.m_currentFaxSettings))
    ShowNotGet();
  Leave(PAGE_FAX_SETTING);
}

void CSelectMethodDlg::NextIp() {
  if (NetworkChecked()) {
    theApp.m_nConnectMethod = CONNECT_IP_NETWORK;
    return Leave(PAGE_SELECT_PRINTER);
  }
  theApp.m_nConnectMethod = CONNECT_IP_USB;
  const int count = Enumerate(u"USB Connection");
  if (count <= 0) return Leave(PAGE_CONNECT);
  TakeFirstTarget();
  FetchListOnce(theApp.m_ipModeList, u"IP Mode List", ParseIPModeListXml);
  FetchListOnce(theApp.m_ipv4ModeList, u"IPv4 Mode List", ParseIPv4ModeListXml);
  Leave(count == 1 ? PAGE_DEFAULT_IP_SET : PAGE_DISCONNECT);
}

void CSelectMethodDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  theApp.m_vecFoundTargets.clear();
  switch (theApp.m_flow) {
    case FLOW_CHANGE_WIRELESS: return NextWireless();
    case FLOW_CHANGE_FAX: return NextFax();
    case FLOW_CHANGE_IP: return NextIp();
    default: return Leave(m_nNextDlg);
  }
}

void CSelectMethodDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  auto leaveRoad = [](int next) {
    theApp.m_flow = 0;
    theApp.m_bSupportToolsRequest = FALSE;
    return next;
  };
  int next = PAGE_SUPPORT_TOOLS;
  if (theApp.m_flow == FLOW_CHANGE_IP) {
    next = leaveRoad(PAGE_SUPPORT_TOOLS);
  } else if (theApp.m_flow == FLOW_CHANGE_FAX) {
    next = PAGE_CONNECT_TELEPHONE;
  } else if (theApp.m_flow == FLOW_CHANGE_WIRELESS && theApp.m_bReturnOnBack) {
    theApp.m_bReturnOnBack = FALSE;
    next = PAGE_CONFIRM_WIFI_STATUS;
  } else if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    next = leaveRoad(PAGE_SUPPORT_TOOLS);
  } else {
    BOOL ip = FALSE, wireless = FALSE, fax = FALSE;
    if (gINIFile && !gINIFile->m_mapModels.empty()) {
      const CModelSetting& model = gINIFile->m_mapModels.begin()->second;
      ip = model.m_bFeatureIP, wireless = model.m_bFeatureWireless, fax = model.m_bFeatureFax;
    }
    const BOOL single = !fax && (ip != wireless);
    next = leaveRoad(single ? PAGE_MAIN_MENU : PAGE_SUPPORT_TOOLS);
  }
  Leave(next);
}

BOOL CSelectMethodDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_SPACE || msg->wParam == VK_TAB)) {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (msg->wParam == VK_SPACE) {
      if (id != kSelectMethodNextId && id != kSelectMethodBackId) return TRUE;
    } else {
      const int choice = NetworkChecked() ? kSelectMethodNetworkId : kSelectMethodUsbId;
      const bool back = ::GetKeyState(VK_SHIFT) < 0;
      int next = 0;
      if (id == kSelectMethodNextId) next = back ? choice : kSelectMethodBackId;
      else if (id == kSelectMethodBackId) next = back ? kSelectMethodNextId : choice;
      else next = back ? kSelectMethodBackId : kSelectMethodNextId;
      m_nFocusCtrlID = next;
      FocusControl(next);
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CSelectMethodDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kSelectMethodNetworkId:
      case kSelectMethodUsbId: {
        // One answer at a time, whatever the window layer's group does.
        const int id = LOWORD(wParam);
        m_nFocusCtrlID = id;
        ::SendMessageW(m_radioNetwork.m_hWnd, BM_SETCHECK, id == kSelectMethodNetworkId ? BST_CHECKED : BST_UNCHECKED, 0);
        ::SendMessageW(m_radioUsb.m_hWnd, BM_SETCHECK, id == kSelectMethodUsbId ? BST_CHECKED : BST_UNCHECKED, 0);
        *result = 0;
        return TRUE;
      }
      case kSelectMethodBackId: OnClickedBack(); *result = 0; return TRUE;
      case kSelectMethodNextId: OnClickedNext(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
